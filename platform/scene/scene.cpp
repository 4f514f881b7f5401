#include "platform/scene/scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(FrameContext& frame, std::string name) : _frame(frame), _name(std::move(name)) {}

Scene::~Scene() {
  // Every component is switched off on a whole tree first, parents before children (a body
  // leaves the world before its child colliders would rebuild it); then objects (and their
  // bodies) go, before the physics world they live in does.
  for (auto& root : _roots) root->SuspendParticipation();
  _roots.clear();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  StructureChanged();
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = object.get();
  if (parent) {
    raw->_parent = parent;
    parent->_children.push_back(std::move(object));
  } else {
    _roots.push_back(std::move(object));
  }
  return *raw;
}

namespace {
SceneObject* FindByName(const std::vector<std::unique_ptr<SceneObject>>& objects, std::string_view name) {
  for (auto& object : objects) {
    if (object->IsDestroyed()) continue;
    if (object->Name() == name) return object.get();
    if (auto* found = FindByName(object->Children(), name)) return found;
  }
  return nullptr;
}
}  // namespace

SceneObject* Scene::Find(std::string_view nameOrPath) const {
  auto slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) return FindByName(_roots, nameOrPath);
  std::string_view head = nameOrPath.substr(0, slash);
  for (auto& root : _roots) {
    if (root->IsDestroyed() || root->Name() != head) continue;
    if (auto* found = root->FindChild(nameOrPath.substr(slash + 1))) return found;
  }
  return nullptr;
}

void Scene::ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive) const {
  std::function<void(const std::vector<std::unique_ptr<SceneObject>>&)> walk =
      [&](const std::vector<std::unique_ptr<SceneObject>>& objects) {
        for (size_t i = 0; i < objects.size(); ++i) {
          SceneObject& object = *objects[i];
          if (object.IsDestroyed()) continue;
          if (!includeInactive && !object.ActiveSelf()) continue;
          visit(object);
          walk(object.Children());
        }
      };
  walk(_roots);
}

const std::vector<Component*>& Scene::Snapshot(std::vector<Component*>& buffer) const {
  const auto& live = LiveComponents();
  buffer.assign(live.begin(), live.end());  // keeps its capacity: no allocation per tick
  return buffer;
}

const std::vector<Component*>& Scene::LiveComponents() const {
  if (!_liveComponentsValid) {
    _liveComponents.clear();
    ForEachObject(
        [&](SceneObject& object) {
          for (auto& component : object.Components()) _liveComponents.push_back(component.get());
        },
        false);
    _liveComponentsValid = true;
  }
  return _liveComponents;
}

void Scene::Destroy(SceneObject& object) {
  object.MarkDestroyed();
  _hasDestroyed = true;
}

void Scene::Destroy(Component& component) {
  component._destroyed = true;
  *component._alive = false;
  component.UpdateParticipation();
  _hasDestroyed = true;
}

void Scene::RemoveDestroyedBelow(std::vector<std::unique_ptr<SceneObject>>& objects) {
  std::erase_if(objects, [](auto& object) { return object->IsDestroyed(); });
  for (auto& object : objects) {
    std::erase_if(object->_components, [](auto& component) { return component->IsDestroyed(); });
    RemoveDestroyedBelow(object->_children);
  }
}

void Scene::FlushDestroyed() {
  if (!_hasDestroyed) return;
  _hasDestroyed = false;
  StructureChanged();
  RemoveDestroyedBelow(_roots);
  ++_freeCount;
}

void Scene::AwakeAll() {
  // Every component is awake before any is told it is enabled, so OnEnable may use other
  // components' fields.
  std::vector<Component*> all;
  ForEachObject([&](SceneObject& object) {
    for (auto& component : object.Components()) all.push_back(component.get());
  });
  for (auto* component : all) {
    if (component->_awake || component->IsDestroyed()) continue;
    component->_awake = true;
    component->Awake();
  }
  for (auto* component : all) component->UpdateParticipation();
}

void Scene::StartPending() {
  // Runs before every physics step and frame tick; most of the time nothing changed since the last.
  if (!_startPassNeeded) return;
  _startPassNeeded = false;
  // Components added by code since the last pass are woken here as well.
  AwakeAll();
  const auto& components = Snapshot(_startWalk);  // a Start may add objects; they start in the next pass
  for (auto* component : components) {
    if (component->_started || !component->IsActiveAndEnabled()) continue;
    component->_started = true;
    component->Start();
  }
}

// The walks below go over a copy of the list: a callback may create, activate or destroy objects.
// Destroyed components are only marked until the flush, so the raw pointers stay valid.
const std::vector<Component*>& Scene::Tickers(TickerList& list, bool Component::*hasTick) const {
  if (!list.valid || list.epoch != _structureEpoch) {
    list.components.clear();
    for (auto* component : LiveComponents()) {
      if (component->*hasTick) list.components.push_back(component);
    }
    list.epoch = _structureEpoch;
    list.valid = true;
  }
  return list.components;
}

void Scene::RunPhysicsTicks() {
  const auto& tickers = Tickers(_physicsTickers, &Component::_hasPhysicsTick);
  _physicsWalk.assign(tickers.begin(), tickers.end());
  for (auto* component : _physicsWalk) {
    if (!component->_hasPhysicsTick || !component->_started || !component->IsActiveAndEnabled()) continue;
    component->PhysicsTick();
    if (!component->_hasPhysicsTick) _physicsTickers.valid = false;
  }
}

void Scene::RunFrameTicks() {
  const auto& tickers = Tickers(_frameTickers, &Component::_hasFrameTick);
  _frameWalk.assign(tickers.begin(), tickers.end());
  for (auto* component : _frameWalk) {
    if (!component->_hasFrameTick || !component->_started || !component->IsActiveAndEnabled()) continue;
    component->FrameTick();
    if (!component->_hasFrameTick) _frameTickers.valid = false;
  }
}

void Scene::StepRoutines() {
  if (!_mayHaveRoutines) return;
  _mayHaveRoutines = false;  // set again by any routine started from here on
  const auto& components = Snapshot(_routineWalk);
  bool running = false;
  for (auto* component : components) {
    if (!component->_routines.empty() && component->IsActiveAndEnabled()) component->StepRoutines();
    running = running || !component->_routines.empty();
  }
  _mayHaveRoutines = _mayHaveRoutines || running;
}

std::vector<std::unique_ptr<SceneObject>> Scene::TakePersistentRoots() {
  std::vector<std::unique_ptr<SceneObject>> persistent;
  for (auto& root : _roots) {
    if (root->IsPersistent() && !root->IsDestroyed()) {
      // Leave this scene's physics world before the object moves on.
      root->SuspendParticipation();
      persistent.push_back(std::move(root));
    }
  }
  std::erase_if(_roots, [](auto& root) { return !root; });
  StructureChanged();
  return persistent;
}

void Scene::AdoptRoots(std::vector<std::unique_ptr<SceneObject>> roots) {
  StructureChanged();
  for (auto& root : roots) {
    root->MoveToScene(*this);
    _roots.push_back(std::move(root));
    _roots.back()->NotifyActivationChanged();
  }
}

}  // namespace engine
