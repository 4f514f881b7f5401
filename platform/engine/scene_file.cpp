/*
 * Turns scene and prefab names into files under the assets folder and has a SceneBuilder build
 * what they hold. Load maps the name, reads the JSON and passes it to Build, while Instantiate
 * reads nothing itself and hands the builder a small document that places the prefab. A LoadError
 * ends here as a null result with its text in `error`, which is left untouched on success.
 */
#include "platform/engine/scene_file.h"

#include "platform/engine/scene_builder.h"
#include "platform/engine/scene_file_reading.h"
#include "platform/scene/scene.h"

#include <nlohmann/json.hpp>

#include <system_error>

namespace engine {

using SceneLoad::FormatError;
using SceneLoad::LoadError;
using SceneLoad::SceneBuilder;

SceneFile::SceneFile(FrameContext& frame, const ComponentRegistry& registry, std::filesystem::path assetsRoot)
    : _frame(frame), _registry(registry), _assetsRoot(std::move(assetsRoot)) {}

std::filesystem::path SceneFile::PathOf(const std::string& sceneName) const {
  const std::string prefix = "Scenes/";
  // Searching backwards from position 0 can match only at the very start of the name.
  if (sceneName.rfind(prefix, 0) != 0) return {};
  std::string rest = sceneName.substr(prefix.size());
  // Checked before the join: "Scenes/../x" leaves "../x", whose dots are refused, so the result is
  // an empty path.
  if (!SceneLoad::IsSafeAssetName(rest)) return {};
  return _assetsRoot / "scenes" / (rest + ".json");
}

bool SceneFile::Exists(const std::string& sceneName) const {
  auto file = PathOf(sceneName);
  std::error_code error;
  return !file.empty() && std::filesystem::is_regular_file(file, error);
}

std::filesystem::path SceneFile::PrefabPath(const std::string& prefabName) const {
  if (!SceneLoad::IsSafeAssetName(prefabName)) return {};
  return _assetsRoot / "prefabs" / (prefabName + ".json");
}

std::unique_ptr<Scene> SceneFile::Load(const std::string& sceneName, std::string& error) const {
  auto file = PathOf(sceneName);
  if (file.empty()) {
    error = "unknown scene \"" + sceneName + "\" (scene names look like \"Scenes/Levels/Level7\")";
    return nullptr;
  }
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) {
    error = file.string() + ": unknown scene \"" + sceneName + "\" (no such file)";
    return nullptr;
  }
  try {
    // Build turns its own LoadErrors into text, so the first handler below serves ReadJson.
    // LoadError is a plain struct, not a std::exception, and needs that separate handler.
    return Build(sceneName, SceneLoad::ReadJson(file, file.string()), file.string(), error);
  } catch (const LoadError& e) {
    error = FormatError(e);
    return nullptr;
  } catch (const std::exception& e) {
    // The file system's own refusals (a name too long, a folder that cannot be read).
    error = file.string() + ": " + e.what();
    return nullptr;
  }
}

std::unique_ptr<Scene> SceneFile::Build(const std::string& sceneName, const nlohmann::json& document,
                                        const std::string& displayPath, std::string& error) const {
  // Owned here until the build succeeds, so the early return below destroys a partly built scene.
  auto scene = std::make_unique<Scene>(_frame, sceneName);
  try {
    SceneBuilder builder(*this, _registry, displayPath);
    builder.BuildAll(*scene, document);
  } catch (const LoadError& e) {
    error = FormatError(e);
    return nullptr;
  }
  return scene;
}

SceneObject* SceneFile::Instantiate(Scene& scene, const std::string& prefabName, std::string& error) const {
  auto file = PrefabPath(prefabName);
  if (file.empty()) {
    error = "bad prefab name \"" + prefabName + "\"";
    return nullptr;
  }
  try {
    SceneBuilder builder(*this, _registry, file.string());
    // The nested braces become a JSON object because each inner pair starts with a string:
    // {"name": "goal_box", "prefab": "goal_box"} for "goal_box".
    return &builder.BuildInto(scene, {{"name", prefabName}, {"prefab", prefabName}});
  } catch (const LoadError& e) {
    error = FormatError(e);
    return nullptr;
  }
}

}  // namespace engine
