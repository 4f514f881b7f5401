/*
 * Maintains the tree of scene objects: ownership of children and components, active flags, and the
 * marks that precede freeing. Reparenting, adding a component or switching an active flag calls
 * Scene::StructureChanged, which raises the epoch that dates the cached activity answer. Where a
 * walk over the components follows, the epoch goes up first, so they cannot read an answer from
 * before the change.
 */
#include "platform/scene/scene_object.h"

#include "platform/scene/scene.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : _scene(&scene), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() {
  // Children go first, then our own components, so nothing sees a half-destroyed parent.
  _children.clear();
  // Every OnDisable runs before the first component is freed, so each can still reach its
  // siblings.
  for (auto& component : _components) {
    if (component->_participating) {
      component->_participating = false;
      component->OnDisable();
    }
  }
  _components.clear();
}

bool SceneObject::ActiveInHierarchy() const {
  uint64_t epoch = _scene->_structureEpoch;
  if (_activeCacheEpoch == epoch) return _activeCache;
  bool active = true;
  for (const SceneObject* o = this; o; o = o->_parent) {
    if (!o->_activeSelf) {
      active = false;
      break;
    }
  }
  _activeCache = active;
  _activeCacheEpoch = epoch;
  return active;
}

void SceneObject::SetInitialActive(bool active) {
  _activeSelf = active;
  _scene->StructureChanged();
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  _scene->StructureChanged();
  Trace::Emit("active", {{"object", _name}, {"active", active}});
  NotifyActivationChanged();
}

void SceneObject::NotifyActivationChanged() {
  for (auto& component : _components) component->UpdateParticipation();
  for (auto& child : _children) child->NotifyActivationChanged();
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& child : _children) {
    if (child->_destroyed || child->_name != head) continue;
    if (slash == std::string_view::npos) return child.get();
    // With "Panel/Title", a Panel lacking Title does not end the search: the next sibling named
    // Panel is tried.
    if (auto* found = child->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

void SceneObject::SetParent(SceneObject* parent) {
  if (parent == _parent) return;
  // The world pose is read while the old parent still applies, then set again under the new one.
  // The local scale stays, so the world scale may change.
  Vec3 position = _transform.Position();
  Quat rotation = _transform.Rotation();

  auto& from = _parent ? _parent->_children : _scene->_roots;
  auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
  // Ownership is taken out first, since erasing a filled slot would free this object.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);

  _parent = parent;
  _scene->StructureChanged();
  (parent ? parent->_children : _scene->_roots).push_back(std::move(self));
  _transform.SetPosition(position);
  _transform.SetRotation(rotation);
  NotifyActivationChanged();
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->_object = this;
  _components.push_back(std::move(component));
  _scene->StructureChanged();
  return raw;
}

void SceneObject::MarkPersistent() {
  if (_parent) SetParent(nullptr);
  _persistent = true;
}

void SceneObject::MarkDestroyed() {
  _destroyed = true;
  for (auto& component : _components) {
    // The marks come before UpdateParticipation, so it already finds the component destroyed.
    // Nothing is freed here.
    component->_destroyed = true;
    *component->_alive = false;
    component->UpdateParticipation();
  }
  for (auto& child : _children) child->MarkDestroyed();
}

void SceneObject::SuspendParticipation() {
  for (auto& component : _components) {
    if (!component->_participating) continue;
    component->_participating = false;
    component->OnDisable();
  }
  for (auto& child : _children) child->SuspendParticipation();
}

void SceneObject::MoveToScene(Scene& scene) {
  _scene = &scene;
  // Epochs are counted per scene: an answer cached at 7 in the old scene would pass as fresh if
  // the new one also stood at 7.
  _activeCacheEpoch = ~uint64_t{0};
  for (auto& child : _children) child->MoveToScene(scene);
}

}  // namespace engine
