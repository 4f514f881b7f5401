#pragma once
#include "platform/engine/prefab_merge.h"
#include "platform/engine/scene_references.h"
#include "platform/scene/math.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Component;
class ComponentRegistry;
class Scene;
class SceneFile;
class SceneObject;
}  // namespace engine

namespace engine::SceneLoad {

// Builds the objects of one scene file, or of one prefab placed by code, into a scene: each
// object's transform, components and children, prefabs merged first. Once every object is there
// it checks each component's needs and rules, resolves the references, binds the handlers and
// counts the dynamic bodies. Every refusal throws a LoadError, moved to the file and path where
// the faulty value was written.
class SceneBuilder {
 public:
  SceneBuilder(const SceneFile& files, const ComponentRegistry& registry, std::string file);

  void BuildAll(Scene& scene, const nlohmann::json& document);
  // One object tree into a scene that is already running; on a problem the part built so far is
  // destroyed before the error goes up.
  SceneObject& BuildInto(Scene& scene, const nlohmann::json& placed);

 private:
  // `depth` counts prefab placements (a prefab placing itself ends there), `level` objects inside
  // objects.
  void BuildObject(Scene& scene, SceneObject* parent, const nlohmann::json& placed, const std::string& path, int depth,
                   int level);
  void BuildComponents(SceneObject& object, const nlohmann::json& components, const std::string& path);
  void CheckBuiltComponents() const;
  // The scene's file and the top-level object holding the first body past the limit: the fault
  // is the scene's, however many of its bodies a prefab brings.
  void CheckDynamicBodies() const;
  Vec3 Vector(const nlohmann::json& v, const std::string& path) const;

  const ComponentRegistry& _registry;
  std::string _file;
  PrefabMerge _prefabs;
  SceneReferences _references;
  SceneObject* _lastRoot = nullptr;
  size_t _objectCount = 0;
  std::vector<std::pair<const Component*, std::string>> _built;  // with their JSON paths
};

}  // namespace engine::SceneLoad
