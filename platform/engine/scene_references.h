#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Component;
struct HandlerBinding;
class Scene;
class SceneObject;
}  // namespace engine

namespace engine::SceneLoad {

class ObjectNames;

// A field naming another object of the scene (or a component on it), by name or path.
struct PendingReference {
  SceneObject* owner;
  std::string target;
  std::string path;
  std::string typeName;  // empty for plain object references
  std::function<bool(SceneObject*)> assign;
  // Components the target must carry (a required reference), named for the message.
  std::string needs;
  bool (*carries)(SceneObject*) = nullptr;
};
// A field binding a call to a named handler of another component.
struct PendingHandler {
  SceneObject* owner;
  HandlerBinding* binding;
  std::string path;
};
// What a component needs on its own object, checked once the object is complete.
struct PendingOwnNeed {
  SceneObject* owner;
  std::string path;  // the component's
  std::string needs;
  bool (*carries)(SceneObject*);
};

// What the fields of one load name beyond their own values: other objects, handlers of other
// components, components their own object must carry. The field binder records them while the
// objects are built; once every object is there the load checks the own needs, then resolves
// the references, then the handlers, each refusal at the field's JSON path in `file`.
class SceneReferences {
 public:
  explicit SceneReferences(std::string file);
  ~SceneReferences();

  std::vector<PendingReference>& References() { return _references; }
  std::vector<PendingHandler>& Handlers() { return _handlers; }
  std::vector<PendingOwnNeed>& OwnNeeds() { return _ownNeeds; }

  // Before the references: an object without its own body is told where the body is missing,
  // not at every reference that needs the body too.
  void CheckOwnNeeds() const;
  void ResolveReferences(Scene& scene);
  // A handler is bound to the component while it lives: a button may outlive what it calls.
  void ResolveHandlers(Scene& scene);

 private:
  SceneObject* FindNearest(const Scene& scene, SceneObject& owner, const std::string& target, const std::string& path);
  Component* FindHandlerTarget(Scene& scene, SceneObject& owner, const HandlerBinding& binding,
                               const std::string& path);

  std::string _file;
  std::vector<PendingReference> _references;
  std::vector<PendingHandler> _handlers;
  std::vector<PendingOwnNeed> _ownNeeds;
  std::unique_ptr<ObjectNames> _names;  // built once every object is there
};

}  // namespace engine::SceneLoad
