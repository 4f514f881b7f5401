#pragma once
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

// A scene file's load in its parts (namespace engine::SceneLoad), SceneFile (scene_file.h) being
// their one face: reading the files and saying where a problem is (here), the limits of what a
// file may ask for (scene_file_limits.h), merging placed prefabs (prefab_merge.h), reading each
// component's fields (json_field_binder.h), resolving what the fields name (scene_references.h)
// and building the objects (scene_builder.h).
namespace engine::SceneLoad {

// The first problem found in a file, with where it is. A problem inside a prefab names the prefab's
// file and the path there, and in `placedBy` the object that placed it.
struct LoadError {
  std::string file;
  std::string path;
  std::string message;
  std::string placedBy;
  bool located = false;  // file and path are where the value was written, not the expanded scene's
};

// Where a value of an expanded object was written: a prefab's value lives in the prefab's file,
// an override in the file of the object that placed the prefab.
struct Origin {
  std::string file;
  std::string path;      // JSON path inside `file`
  std::string placedBy;  // "NAME" at FILE: PATH of the object placing the prefab this is in
  std::string scene;     // the same for the scene's own object at the top, when it is not placedBy
  bool byCode = false;   // an object placed by code (an overlay opened at run time), in no file

  Origin At(const std::string& suffix) const { return {file, path + suffix, placedBy, scene, byCode}; }
  std::string Where() const { return path.empty() ? file : file + ": " + path; }
};

// A problem at `suffix` below the origin's path, in the origin's file, with what placed it.
LoadError ErrorAt(const Origin& origin, const std::string& suffix, std::string message);
// "<file>: <path>: <what is wrong> (placed by ...)", as a load reports it.
std::string FormatError(const LoadError& error);

// "a string", "an array", "null"...: what a value is, for messages.
std::string Describe(const nlohmann::json& value);

// Asset names are plain relative names: letters, digits, '_', '-', '/' between parts.
bool IsSafeAssetName(const std::string& name);

// The file's JSON within the limits of scene_file_limits.h; a LoadError naming `display` (and the
// JSON path, where the parser gives one) otherwise.
nlohmann::json ReadJson(const std::filesystem::path& file, const std::string& display);

}  // namespace engine::SceneLoad
