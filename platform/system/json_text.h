#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

// Reading JSON that comes from outside the program (scene, prefab, replay and preference files):
// nothing in it may crash the reader or take memory out of proportion to its size.
struct JsonTextLimits {
  // Arrays and objects inside each other; a deeper document is refused before it is built (the
  // library's copies and printing recurse per level).
  int MaxDepth = 64;
  // Repeated keys of one object: refused, or (false) kept as the parser does, the last one
  // winning, and listed in `JsonText::RepeatedKeys`.
  bool RefuseRepeatedKeys = true;
};

struct JsonText {
  nlohmann::json Document;
  // "/key" paths of keys that appeared more than once (only when they are not refused).
  std::vector<std::string> RepeatedKeys;
};

// Parses `text`; false and `problem` (with the JSON path where there is one) when it is not JSON,
// holds a number out of range (1e400), nests too deep or repeats a key.
bool ParseJsonText(const std::string& text, const JsonTextLimits& limits, JsonText& out, std::string& problem);

// The number as an int when it is an integer within the 32-bit range.
bool JsonToInt(const nlohmann::json& value, int& out);
// The number as a float when it is finite and within the float range.
bool JsonToFloat(const nlohmann::json& value, float& out);

}  // namespace engine
