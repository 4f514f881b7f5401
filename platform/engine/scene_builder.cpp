/*
 * Turns a scene's JSON, or one object placed by code, into live scene objects. Each object is
 * created before its components, and those before its children, with prefab placements expanded on
 * the way down. Names that fields refer to are only collected during this walk and resolved once
 * the whole tree stands; the components' own checks come last. A refusal is thrown as a LoadError
 * at its path in the expanded tree, then moved to the file and path where the value was written.
 */
#include "platform/engine/scene_builder.h"

#include "platform/engine/json_field_binder.h"
#include "platform/engine/scene_file_limits.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/system/json_text.h"

#include <nlohmann/json.hpp>

#include <set>

namespace engine::SceneLoad {
namespace {

using nlohmann::json;

// Checked against the object after prefab expansion, so a prefab's keys obey the same list.
// "comment" is accepted but never read here.
const std::set<std::string> ObjectKeys = {"name",   "prefab",   "position",   "rotation", "scale",
                                          "active", "children", "components", "comment"};

// A component's own checks once the scene is built, refused at the component's JSON path.
class BuiltCheck final : public SceneCheck {
 public:
  // Keeps references to both strings, so it must not outlive them; it is made afresh for each
  // component's check.
  BuiltCheck(const std::string& file, const std::string& path) : _file(file), _path(path) {}
  void Require(const std::string& field, bool valid, const std::string& message) override {
    // An empty field name puts the refusal on the component as a whole.
    if (!valid) throw LoadError{_file, field.empty() ? _path : _path + "/" + field, message};
  }

 private:
  const std::string& _file;
  const std::string& _path;
};

}  // namespace

// The later members take _file because the parameter has been moved from by then, which requires
// _file to be declared ahead of them.
SceneBuilder::SceneBuilder(const SceneFile& files, const ComponentRegistry& registry, std::string file)
    : _registry(registry), _file(std::move(file)), _prefabs(files, _file), _references(_file) {}

void SceneBuilder::BuildAll(Scene& scene, const json& document) {
  // These first checks concern the document's own top level, where no prefab can be involved, so
  // their errors need no relocation.
  if (!document.is_object()) throw LoadError{_file, "", "expected an object with \"objects\""};
  for (auto& [key, value] : document.items()) {
    if (key != "objects" && key != "comment") throw LoadError{_file, "/" + key, "unknown key"};
  }
  auto objects = document.find("objects");
  if (objects == document.end() || !objects->is_array()) throw LoadError{_file, "/objects", "expected an array"};
  try {
    for (size_t i = 0; i < objects->size(); ++i) {
      BuildObject(scene, nullptr, (*objects)[i], "/objects/" + std::to_string(i), 0, 0);
    }
    // These steps wait for the loop to end because a field may name an object that comes later in
    // the file.
    _references.CheckOwnNeeds();
    _references.ResolveReferences(scene);
    _references.ResolveHandlers(scene);
    CheckBuiltComponents();
  } catch (const LoadError& error) {
    // Errors that already carry their place, such as those from a prefab's expansion, pass through
    // unchanged.
    throw _prefabs.Located(error);
  }
  CheckDynamicBodies();
}

SceneObject& SceneBuilder::BuildInto(Scene& scene, const json& placed) {
  // Has to come before the build, so that errors in the placement's own values are marked as
  // coming from code rather than from a file.
  _prefabs.PlacedByCode();
  try {
    BuildObject(scene, nullptr, placed, "", 0, 0);
    _references.CheckOwnNeeds();
    _references.ResolveReferences(scene);
    _references.ResolveHandlers(scene);
    CheckBuiltComponents();
  } catch (const LoadError& error) {
    // The scene is already running, so a half-built object is taken out again. The test covers a
    // refusal that came before the root was created.
    if (_lastRoot) scene.Destroy(*_lastRoot);
    throw _prefabs.Located(error);
  }
  return *_lastRoot;
}

// `depth` counts the prefab placements above this object and `level` its parents; each has its own
// limit.
void SceneBuilder::BuildObject(Scene& scene, SceneObject* parent, const json& placed, const std::string& path,
                               int depth, int level) {
  if (!placed.is_object()) throw LoadError{_file, path, "expected an object, found " + Describe(placed)};
  if (level >= MaxObjectDepth) {
    throw LoadError{_file, path, "objects nested more than " + std::to_string(MaxObjectDepth) + " deep"};
  }
  // Counted before the expansion, so prefabs that multiply each other's children are stopped on
  // the way down, not after the whole tree is built.
  if (++_objectCount > MaxObjectsPerScene) {
    throw LoadError{_file, path,
                    "more than " + std::to_string(MaxObjectsPerScene) + " objects (prefabs counted with their pieces)"};
  }
  bool isPrefab = placed.contains("prefab");
  json expanded;
  if (isPrefab) {
    // Expands this object's own chain of prefabs only. Children that are placements themselves
    // still hold their "prefab" key and are expanded when the recursion reaches them.
    expanded = _prefabs.Expand(placed, path, depth);
  }
  // A reference, so an object without a prefab is read in place and not copied.
  const json& object = isPrefab ? expanded : placed;
  for (auto& [key, value] : object.items()) {
    if (!ObjectKeys.count(key)) throw LoadError{_file, path + "/" + key, "unknown key"};
  }
  // Looked up after expansion, so a placement without a name takes its prefab's.
  auto name = object.find("name");
  if (name == object.end() || !name->is_string()) throw LoadError{_file, path + "/name", "expected a string"};
  if (name->get_ref<const std::string&>().size() > MaxNameLength) {
    throw LoadError{_file, path + "/name", "longer than " + std::to_string(MaxNameLength) + " characters"};
  }

  SceneObject& created = scene.CreateObject(name->get<std::string>(), parent);
  // Only roots are recorded: BuildInto returns this object, or destroys it on failure.
  if (!parent) _lastRoot = &created;
  Transform& transform = created.GetTransform();
  auto member = [&object](const char* key) -> const json* {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  };
  if (auto* v = member("position")) transform.SetLocalPosition(Vector(*v, path + "/position"));
  if (auto* v = member("rotation")) transform.SetLocalEulerAngles(Vector(*v, path + "/rotation"));
  if (auto* v = member("scale")) transform.SetLocalScale(Vector(*v, path + "/scale"));
  if (auto* v = member("active")) {
    if (!v->is_boolean()) throw LoadError{_file, path + "/active", "expected a bool"};
    created.SetInitialActive(v->get<bool>());
  }
  if (auto* v = member("components")) BuildComponents(created, *v, path + "/components");
  if (auto* children = member("children")) {
    if (!children->is_array()) throw LoadError{_file, path + "/children", "expected an array"};
    for (size_t i = 0; i < children->size(); ++i) {
      // Children of a prefab's object count one level deeper, so a prefab placing itself among
      // its own children is caught by the nesting limit.
      BuildObject(scene, &created, (*children)[i], path + "/children/" + std::to_string(i),
                  isPrefab ? depth + 1 : depth, level + 1);
    }
  }
}

void SceneBuilder::BuildComponents(SceneObject& object, const json& components, const std::string& path) {
  if (!components.is_object()) throw LoadError{_file, path, "expected an object of components"};
  for (auto& [className, fields] : components.items()) {
    std::string componentPath = path + "/" + className;
    auto component = _registry.Create(className);
    if (!component) throw LoadError{_file, componentPath, "unknown component"};
    if (!fields.is_object()) throw LoadError{_file, componentPath, "expected an object of fields"};
    // The object takes ownership; the raw pointer stays for binding the fields and for the checks
    // after the build.
    Component* raw = object.AddComponent(std::move(component));
    BindFields(*raw, object, fields, _file, componentPath, _references);
    _built.push_back({raw, componentPath});
  }
}

void SceneBuilder::CheckBuiltComponents() const {
  for (const auto& [component, path] : _built) {
    BuiltCheck check(_file, path);
    component->CheckBuilt(check);
  }
}

// Counts over the whole scene, prefab pieces included, so the refusal names the scene's top-level
// object holding the first body past the limit.
void SceneBuilder::CheckDynamicBodies() const {
  size_t dynamic = 0;
  for (const auto& [component, path] : _built) {
    auto* body = dynamic_cast<const RigidBody*>(component);
    // The order of the tests matters: the count goes up only for a rigid body that is not
    // kinematic.
    if (!body || body->IsKinematic || ++dynamic <= MaxDynamicBodies) continue;
    const std::string top = "/objects/";
    // Cuts the path at the first slash after the index:
    // "/objects/12/children/0/components/RigidBody" gives "/objects/12".
    std::string object = path.rfind(top, 0) == 0 ? path.substr(0, path.find('/', top.size())) : "";
    throw LoadError{_file, object,
                    "more than " + std::to_string(MaxDynamicBodies) +
                        " dynamic bodies (rigid bodies not kinematic, those of prefabs and inactive objects "
                        "included): more than a phone steps in time"};
  }
}

// Checks the shape first, then each number's range, so a value too large for a float is refused at
// its own index, such as "/position/1" for the second.
Vec3 SceneBuilder::Vector(const json& v, const std::string& path) const {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
    throw LoadError{_file, path, "expected an array of 3 numbers, found " + Describe(v)};
  }
  Vec3 vector{0.0f};
  for (int i = 0; i < 3; ++i) {
    if (!JsonToFloat(v[i], vector[i])) {
      throw LoadError{_file, path + "/" + std::to_string(i), "expected a number within the float range"};
    }
  }
  return vector;
}

}  // namespace engine::SceneLoad
