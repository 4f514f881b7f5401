#pragma once
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

// A named node of a scene: a transform, components and children, all owned by it.
class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // The object's own flag, and whether it and all its ancestors are active.
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);
  // The scene loader's form: the flag only, while the scene is being built and still inert.
  void SetInitialActive(bool active);

  Transform& GetTransform() { return _transform; }
  const Transform& GetTransform() const { return _transform; }

  SceneObject* Parent() const { return _parent; }
  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return _children; }
  // Direct child by name, or a path of names ("Panel/Title").
  SceneObject* FindChild(std::string_view path) const;
  // Moves the object under a new parent (nullptr: a root of the scene), keeping its world pose.
  void SetParent(SceneObject* parent);

  Scene& GetScene() const { return *_scene; }

  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  template <class T>
  T* GetComponent() const {
    for (auto& component : _components) {
      if (component->IsDestroyed()) continue;
      if (auto* typed = dynamic_cast<T*>(component.get())) return typed;
    }
    return nullptr;
  }
  // On this object or the first of its descendants, depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = true) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* own = GetComponent<T>()) return own;
    for (auto& child : _children) {
      if (auto* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }

  // Survives scene changes. Only root objects can be persistent.
  void MarkPersistent();
  bool IsPersistent() const { return _persistent; }
  bool IsDestroyed() const { return _destroyed; }

 private:
  friend class Scene;
  void NotifyActivationChanged();
  void MarkDestroyed();
  void MoveToScene(Scene& scene);
  // Every component below stops taking part (OnDisable), as before leaving the scene.
  void SuspendParticipation();

  Scene* _scene;
  std::string _name;
  Transform _transform;
  SceneObject* _parent = nullptr;
  std::vector<std::unique_ptr<SceneObject>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  // ActiveInHierarchy is asked for every component on every tick; it is kept until the scene's
  // structure or any active flag changes.
  mutable uint64_t _activeCacheEpoch = ~uint64_t{0};
  mutable bool _activeCache = false;
  bool _persistent = false;
  bool _destroyed = false;
};

}  // namespace engine
