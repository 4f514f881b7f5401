/*
 * Reads an asset file into JSON within fixed limits and gives problems one shape, a LoadError with
 * file, JSON path and message. ReadJson names the file it was asked for, ErrorAt takes the place
 * from an Origin, and FormatError turns either into one line of text. The name check looks at
 * characters only and touches no file.
 */
#include "platform/engine/scene_file_reading.h"

#include "platform/engine/scene_file_limits.h"
#include "platform/system/json_text.h"

#include <nlohmann/json.hpp>

namespace engine::SceneLoad {

using nlohmann::json;

LoadError ErrorAt(const Origin& origin, const std::string& suffix, std::string message) {
  std::string placed = origin.placedBy.empty() ? "" : "placed by " + origin.placedBy;
  if (!origin.scene.empty()) placed += "; scene object " + origin.scene;
  // The closing true marks the error as located; those thrown by ReadJson leave that flag false.
  return {origin.file, origin.path + suffix, std::move(message), std::move(placed), true};
}

std::string FormatError(const LoadError& error) {
  std::string text =
      error.path.empty() ? error.file + ": " + error.message : error.file + ": " + error.path + ": " + error.message;
  return error.placedBy.empty() ? text : text + " (" + error.placedBy + ")";
}

std::string Describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a bool";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    // Signed, unsigned and floating-point numbers are separate types in the library and share this
    // answer.
    default:
      return "a number";
  }
}

bool IsSafeAssetName(const std::string& name) {
  if (name.empty() || name.size() > MaxNameLength) return false;
  // True while the current part has no character yet. That refuses "/a" and "a//b" at the slash,
  // and "a/" at the final return.
  bool partStart = true;
  for (char c : name) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (c == '/') {
      if (partStart) return false;
      partStart = true;
    } else if (plain) {
      partStart = false;
    } else {
      return false;
    }
  }
  return !partStart;
}

json ReadJson(const std::filesystem::path& file, const std::string& display) {
  std::string text;
  std::string problem;
  if (!ReadBoundedFile(file.string(), MaxFileBytes, text, problem)) throw LoadError{display, "", problem};
  JsonTextLimits limits;
  limits.MaxDepth = MaxJsonDepth;
  JsonText parsed;
  if (!ParseJsonText(text, limits, parsed, problem)) {
    // A problem such as "/objects/0: too deep" is split into the path "/objects/0" and the message
    // "too deep". Text that does not start with a slash stays whole, with an empty path.
    auto colon = problem.find(": ");
    bool hasPath = !problem.empty() && problem[0] == '/' && colon != std::string::npos;
    if (hasPath) throw LoadError{display, problem.substr(0, colon), problem.substr(colon + 2)};
    throw LoadError{display, "", problem};
  }
  // A member of a local is not moved implicitly, so without std::move the whole document would be
  // copied.
  return std::move(parsed.Document);
}

}  // namespace engine::SceneLoad
