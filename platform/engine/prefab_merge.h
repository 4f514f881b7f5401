#pragma once
#include "platform/engine/scene_file_reading.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>

namespace engine {
class SceneFile;
}

namespace engine::SceneLoad {

// Relative JSON paths inside one expanded object -> where the value there was written. A path
// not listed takes the entry of its longest listed prefix.
using SourceMap = std::map<std::string, Origin>;
struct OverSource;

// The prefabs placed in one load. A placement ({"name", "prefab", ...}) stands for its prefab's
// object, expanded in turn when the prefab places another, with the placement's own values over
// it: scalars replace, components merge field by field, children merge by name. Each prefab file
// is read once a load. For every value of an expansion it keeps where the value was written, so
// that a problem found later in the expanded object is reported in the file that holds it.
class PrefabMerge {
 public:
  // `file` is the display name of the scene file (or prefab placed by code) being loaded.
  PrefabMerge(const SceneFile& files, std::string file);

  // The load's one object is placed by code (an overlay opened at run time), in no file.
  void PlacedByCode();

  // The object the placement at `path` stands for. `depth` counts the prefab placements above
  // it: past MaxPrefabDepth the prefabs nest too deep.
  nlohmann::json Expand(const nlohmann::json& placed, const std::string& path, int depth);

  // A problem found at an expanded path, moved to where its value was written.
  LoadError Located(const LoadError& error) const;

 private:
  // The placement's prefab with the placement over it; `map` receives where each part of the
  // result was written.
  nlohmann::json ExpandPlacement(const nlohmann::json& object, const OverSource& source, int depth, SourceMap& map);
  // Where the value at an expanded path was written: the entry of its longest listed prefix.
  Origin OriginAt(const std::string& path) const;
  // Each prefab file is read once a load, however often it is placed.
  const nlohmann::json& PrefabFile(const std::filesystem::path& file);

  const SceneFile& _files;
  std::string _file;
  std::map<std::string, nlohmann::json> _prefabFiles;
  std::map<std::string, Origin> _origins;  // expanded path -> where it was written, for placed prefabs
};

}  // namespace engine::SceneLoad
