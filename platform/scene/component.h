#pragma once
#include "platform/scene/routine.h"
#include "platform/system/clock.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class FieldBinder;
class FrameContext;
class SceneCheck;
class Scene;
class SceneObject;
class Transform;
struct Collision;
struct TriggerEntry;
struct PointerEventData;

// A piece of behaviour on a scene object. The scene owns it through its object; references to
// other components are plain pointers found at start.
//
// Lifecycle, driven by the engine for components on active objects:
//   Awake     once, when the scene it belongs to has been built (all fields set)
//   Start     once, before the first PhysicsTick and the first FrameTick
//   PhysicsTick  every fixed physics step (before the physics world steps)
//   OnCollisionBegin / OnTriggerEnter  after the physics step that found the contact
//   FrameTick every frame, after the frame's physics steps and the input
//   routines  stepped after the frame tick
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  SceneObject& Object() const { return *_object; }
  Transform& GetTransform() const;
  Scene& GetScene() const;
  // The loop running this component's scene: frame count, steps, canvas, input, sound.
  FrameContext& Frame() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return _destroyed; }

  // The registry's class name ("RigidBody", "GoalBehaviour"); set when built by name.
  const std::string& TypeName() const { return _typeName; }

  // Designer-set fields and named handlers, declared for the scene files.
  virtual void Reflect(FieldBinder&) {}
  // Rules beyond the component's own fields, once the scene file is built and its references
  // resolved (see SceneCheck); the scene is refused when one fails.
  virtual void CheckBuilt(SceneCheck&) const {}

  virtual void Awake() {}
  virtual void Start() {}
  // The base versions only note that this component has no such tick, so the scene stops calling
  // it (most components, colliders say, have none); an override never needs to call them.
  virtual void PhysicsTick() { _hasPhysicsTick = false; }
  virtual void FrameTick() { _hasFrameTick = false; }
  virtual void OnCollisionBegin(const Collision&) {}
  virtual void OnTriggerEnter(const TriggerEntry&) {}
  // Called when the component starts or stops taking part (object activation or enabled flag).
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // The game came back after `away` in the background (Engine::SetHidden); may come before
  // Start.
  virtual void OnResumed(TimeSpan /*away*/) {}

  // Pointer events of the UI layer, delivered to the topmost element that handles them.
  virtual bool HandlesPointerEvents() const { return false; }
  // Whether the drag events go to this component; a button handles presses and clicks only, so a
  // swipe begun on it reaches the element behind it that takes drags.
  virtual bool HandlesDragEvents() const { return HandlesPointerEvents(); }
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}

  // Wraps a callback that something outside the scene calls later (a platform completion): once
  // this component is destroyed, or gone with its scene, the wrapped callback does nothing.
  template <class Callback>
  auto WhileAlive(Callback callback) {
    return [alive = std::weak_ptr<bool>(_alive), callback = std::move(callback)](auto&&... args) {
      auto token = alive.lock();
      if (token && *token) callback(std::forward<decltype(args)>(args)...);
    };
  }

  // Runs the routine now up to its first wait; it goes on once per frame after the frame tick,
  // from the frame after the one it was started in.
  void StartRoutine(Routine routine);
  void StopAllRoutines();
  size_t RunningRoutineCount() const;

  // The frame's elapsed time in a frame tick, the fixed step in a physics tick, seconds.
  float DeltaTime() const;
  float FixedDeltaTime() const;

 private:
  friend class SceneObject;
  friend class Scene;
  friend class ComponentRegistry;
  void StepRoutines();
  void UpdateParticipation();

  SceneObject* _object = nullptr;
  std::string _typeName;
  bool _enabled = true;
  bool _awake = false;
  bool _started = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // false once destroyed
  bool _hasPhysicsTick = true;
  bool _hasFrameTick = true;
  bool _destroyed = false;
  bool _participating = false;  // OnEnable sent, OnDisable not yet
  struct RunningRoutine {
    Routine routine;
    long startedInFrame;
  };
  std::vector<RunningRoutine> _routines;
  // A routine may stop them all (its own included) while it runs: the frames are let go only
  // once the step is over, and routines started after the stop stay.
  bool _steppingRoutines = false;
  size_t _routinesToStop = 0;
};

}  // namespace engine
