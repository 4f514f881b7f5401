#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {
class Component;
class SceneObject;
}  // namespace engine

namespace engine::SceneLoad {

class SceneReferences;

// Sets a component's designer-set fields from their JSON object, `fields` at `path` in `file`,
// through the component's Reflect: each value checked against the field's type, its limits and
// the component's own rules, and a key no Reflect asked for refused. What the fields name beyond
// themselves (other objects, handlers, needs on the own object) goes to `references`, resolved
// once every object is built. Refusals throw a LoadError at the field's JSON path.
void BindFields(Component& component, SceneObject& owner, const nlohmann::json& fields, const std::string& file,
                const std::string& path, SceneReferences& references);

}  // namespace engine::SceneLoad
