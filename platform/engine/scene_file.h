#pragma once
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class ComponentRegistry;
class FrameContext;
class Scene;
class SceneObject;

// Scenes and prefabs are JSON under the assets folder:
//   "Scenes/Levels/Level7"  ->  assets/scenes/Levels/Level7.json
//   "prefab": "goal_box"    ->  assets/prefabs/goal_box.json
//
// A scene file holds {"objects": [...]}; each object has a "name" and optionally "prefab",
// "position", "rotation" (Euler degrees), "scale", "active", "children" and "components" (class
// name -> designer-set fields). An object placed from a prefab overrides the prefab's values:
// fields of the same component merge, children of the same name merge, others are added.
//
// A bad file never yields a half-built scene: the first problem is reported as
// "<file>: <JSON path>: <what is wrong>", in the file that holds the value: a value of a placed
// prefab names the prefab's file and the path there, followed by what placed it,
// ' (placed by "NAME" at <file>: <path>)', and, for a prefab placed by another prefab,
// '; scene object "NAME" at <file>: <path>' for the scene's own object at the top of the chain.
class SceneFile {
 public:
  SceneFile(FrameContext& frame, const ComponentRegistry& registry, std::filesystem::path assetsRoot);

  std::unique_ptr<Scene> Load(const std::string& sceneName, std::string& error) const;
  // The same from a JSON document already in memory; `displayPath` names it in errors.
  std::unique_ptr<Scene> Build(const std::string& sceneName, const nlohmann::json& document,
                               const std::string& displayPath, std::string& error) const;

  // Places a prefab as a new root object of a running scene (an overlay opened by code). It joins
  // the scene's start pass before the next tick. nullptr and `error` for a bad prefab.
  SceneObject* Instantiate(Scene& scene, const std::string& prefabName, std::string& error) const;

  // The file a scene name maps to, or empty when the name is not a scene name.
  std::filesystem::path PathOf(const std::string& sceneName) const;
  std::filesystem::path PrefabPath(const std::string& prefabName) const;
  // Whether a scene of that name has a file (its content is not checked).
  bool Exists(const std::string& sceneName) const;

 private:
  FrameContext& _frame;  // what the scenes it builds are run with
  const ComponentRegistry& _registry;
  std::filesystem::path _assetsRoot;
};

}  // namespace engine
