#include "platform/engine/scene_references.h"

#include "platform/engine/scene_file_reading.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"

#include <cstdint>
#include <map>
#include <unordered_map>

namespace engine::SceneLoad {
namespace {

// Collects the named handlers a component declares.
class HandlerCollector final : public FieldBinder {
 public:
  std::map<std::string, std::function<void()>> handlers;

  void Handler(const char* name, std::function<void()> fn) override { handlers[name] = std::move(fn); }
};

// "Root/Child/Name", for messages.
std::string PathOf(const SceneObject& object) {
  std::string path = object.Name();
  for (const SceneObject* o = object.Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
  return path;
}

}  // namespace

// Every live object of a scene by name, so that references are resolved without searching the
// scene once per reference.
class ObjectNames {
 public:
  explicit ObjectNames(const Scene& scene) {
    scene.ForEachObject([this](SceneObject& object) {
      if (!object.IsDestroyed()) _byName[object.Name()].push_back(&object);
    });
  }

  // The nearest object of that name: the owner itself or below it, then below each ancestor in
  // turn, then anywhere in the scene. So a prefab's own pieces win over same-named pieces of
  // other instances of it. Two objects of that name equally near make the name ambiguous:
  // nullptr, with both named in `ambiguity`. A name with "/" is a path below the owner or an
  // ancestor, first match.
  SceneObject* Nearest(const Scene& scene, SceneObject& owner, const std::string& target,
                       std::string& ambiguity) const {
    if (target.find('/') != std::string::npos) {
      for (SceneObject* o = &owner; o; o = o->Parent()) {
        if (auto* found = o->FindChild(target)) return found;
      }
      return scene.Find(target);
    }
    auto named = _byName.find(target);
    if (named == _byName.end()) return nullptr;
    const auto& candidates = named->second;
    if (candidates.size() == 1) return candidates.front();

    // How far up from the owner each candidate is first seen; the scene as a whole comes last.
    std::unordered_map<const SceneObject*, size_t> levelOf;
    size_t level = 0;
    for (SceneObject* o = &owner; o; o = o->Parent()) levelOf[o] = level++;
    size_t sceneLevel = level;
    SceneObject* best = nullptr;
    SceneObject* tie = nullptr;
    size_t bestLevel = SIZE_MAX;
    for (SceneObject* candidate : candidates) {
      size_t seenAt = sceneLevel;
      for (const SceneObject* o = candidate; o; o = o->Parent()) {
        auto it = levelOf.find(o);
        if (it != levelOf.end()) {
          seenAt = it->second;
          break;
        }
      }
      if (seenAt < bestLevel) {
        best = candidate;
        tie = nullptr;
        bestLevel = seenAt;
      } else if (seenAt == bestLevel && !tie) {
        tie = candidate;
      }
    }
    if (tie) {
      ambiguity = "ambiguous: \"" + PathOf(*best) + "\" and \"" + PathOf(*tie) + "\" are both named \"" + target + "\"";
      return nullptr;
    }
    return best;
  }

 private:
  std::unordered_map<std::string, std::vector<SceneObject*>> _byName;
};

SceneReferences::SceneReferences(std::string file) : _file(std::move(file)) {}
SceneReferences::~SceneReferences() = default;

void SceneReferences::CheckOwnNeeds() const {
  for (auto& need : _ownNeeds) {
    if (!need.carries(need.owner)) throw LoadError{_file, need.path, "needs " + need.needs + " on its own object"};
  }
}

void SceneReferences::ResolveReferences(Scene& scene) {
  for (auto& reference : _references) {
    SceneObject* target = FindNearest(scene, *reference.owner, reference.target, reference.path);
    if (!target) throw LoadError{_file, reference.path, "no object named \"" + reference.target + "\""};
    if (!reference.assign(target)) {
      std::string type = !reference.needs.empty()      ? reference.needs
                         : !reference.typeName.empty() ? ComponentRegistry::ClassName(reference.typeName.c_str())
                                                       : "component of the field's type";
      throw LoadError{_file, reference.path, "object \"" + reference.target + "\" has no " + type};
    }
    if (reference.carries && !reference.carries(target)) {
      throw LoadError{_file, reference.path,
                      "object \"" + reference.target + "\" lacks what the field needs: " + reference.needs};
    }
  }
}

void SceneReferences::ResolveHandlers(Scene& scene) {
  for (auto& pending : _handlers) {
    HandlerBinding& binding = *pending.binding;
    Component* target = FindHandlerTarget(scene, *pending.owner, binding, pending.path);
    HandlerCollector collector;
    target->Reflect(collector);
    auto it = collector.handlers.find(binding.Method);
    if (it == collector.handlers.end()) {
      throw LoadError{_file, pending.path, binding.Component + " has no handler \"" + binding.Method + "\""};
    }
    // A button may outlive the component it calls (that object destroyed): then it does nothing.
    binding.Invoke = target->WhileAlive(it->second);
  }
}

Component* SceneReferences::FindHandlerTarget(Scene& scene, SceneObject& owner, const HandlerBinding& binding,
                                              const std::string& path) {
  auto matches = [&](SceneObject& object) -> Component* {
    for (auto& component : object.Components()) {
      if (component->TypeName() == binding.Component) return component.get();
    }
    return nullptr;
  };
  if (!binding.Object.empty()) {
    SceneObject* object = FindNearest(scene, owner, binding.Object, path + "/object");
    if (!object) throw LoadError{_file, path + "/object", "no object named \"" + binding.Object + "\""};
    if (auto* found = matches(*object)) return found;
    throw LoadError{_file, path, "object \"" + binding.Object + "\" has no " + binding.Component};
  }
  Component* found = nullptr;
  scene.ForEachObject([&](SceneObject& object) {
    if (!found) found = matches(object);
  });
  if (!found) throw LoadError{_file, path, "no " + binding.Component + " in the scene"};
  return found;
}

SceneObject* SceneReferences::FindNearest(const Scene& scene, SceneObject& owner, const std::string& target,
                                          const std::string& path) {
  if (!_names) _names = std::make_unique<ObjectNames>(scene);
  std::string ambiguity;
  SceneObject* found = _names->Nearest(scene, owner, target, ambiguity);
  if (!ambiguity.empty()) throw LoadError{_file, path, ambiguity};
  return found;
}

}  // namespace engine::SceneLoad
