#pragma once
#include "platform/scene/scene_object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FrameContext;
class PhysicsWorld;

// One loaded scene: its root objects (which own everything below them), the frame context of the
// loop that runs it, and the physics world it is handed (not owned: whoever runs the scene keeps
// the world beside it and lets it go after the scene). Destruction is deferred to a flush point,
// so callbacks can destroy objects while the scene is being walked.
class Scene {
 public:
  Scene(FrameContext& frame, std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return _name; }
  FrameContext& Frame() const { return _frame; }
  // The world its bodies and colliders live in; handed over before the scene wakes.
  PhysicsWorld& Physics() const { return *_physics; }
  void UsePhysics(PhysicsWorld& physics) { _physics = &physics; }

  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return _roots; }

  // The first object in scene order (depth first) with this name, active or not; a path
  // ("HUD/ResetButton") starts at a root. Destroyed objects are not found.
  SceneObject* Find(std::string_view nameOrPath) const;

  // Components of class T on objects active in the hierarchy (or all objects), in scene order.
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> found;
    ForEachObject(
        [&](SceneObject& object) {
          for (auto& component : object.Components()) {
            if (component->IsDestroyed()) continue;
            if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
          }
        },
        includeInactive);
    return found;
  }
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    auto all = FindAll<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

  // Depth first, parents before children.
  void ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive = true) const;

  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  void FlushDestroyed();
  // Grows each time destroyed objects are freed: a pointer to an object kept from an earlier
  // frame needs checking only when this changed.
  uint64_t FreeCount() const { return _freeCount; }

  // The engine's loop drives these.
  void AwakeAll();
  void StartPending();
  void RunPhysicsTicks();
  void RunFrameTicks();
  void StepRoutines();

  // Persistent roots leave this scene for the next one.
  std::vector<std::unique_ptr<SceneObject>> TakePersistentRoots();
  void AdoptRoots(std::vector<std::unique_ptr<SceneObject>> roots);

 private:
  friend class SceneObject;
  friend class Component;
  // Components of active objects in scene order; cached until the scene's structure changes.
  const std::vector<Component*>& LiveComponents() const;
  // Objects or components came, went, or were switched on or off: the cached component list is
  // rebuilt, and the next start pass looks for components to wake and start.
  void StructureChanged() {
    ++_structureEpoch;
    _liveComponentsValid = false;
    _startPassNeeded = true;
    _mayHaveRoutines = true;  // objects switched on again may bring routines that were paused
  }
  void RemoveDestroyedBelow(std::vector<std::unique_ptr<SceneObject>>& objects);

  FrameContext& _frame;
  std::string _name;
  PhysicsWorld* _physics = nullptr;
  std::vector<std::unique_ptr<SceneObject>> _roots;
  bool _hasDestroyed = false;
  uint64_t _freeCount = 0;
  mutable std::vector<Component*> _liveComponents;
  mutable bool _liveComponentsValid = false;
  // Copies of the component list for the walks, which callbacks may change under them.
  const std::vector<Component*>& Snapshot(std::vector<Component*>& buffer) const;
  std::vector<Component*> _startWalk, _physicsWalk, _frameWalk, _routineWalk;
  // The live components that may still have a physics or frame tick, in scene order: most have
  // neither, and a walk over them all costs more than the few ticks do. A component whose
  // default (empty) tick ran once is dropped at the next rebuild.
  struct TickerList {
    std::vector<Component*> components;
    uint64_t epoch = 0;
    bool valid = false;
  };
  const std::vector<Component*>& Tickers(TickerList& list, bool Component::*hasTick) const;
  mutable TickerList _physicsTickers, _frameTickers;
  bool _startPassNeeded = true;
  // Some live component may have a routine; false once a walk found none and nothing changed.
  bool _mayHaveRoutines = true;
  uint64_t _structureEpoch = 0;
};

}  // namespace engine
