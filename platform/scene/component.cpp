/*
 * Decides when a component takes part in its scene and runs its coroutines. Participation is
 * worked out from the component's flags and its object's state, and OnEnable or OnDisable is sent
 * only when the result changes. Routines are stored with the frame they began in, and the scene
 * steps them later.
 */
#include "platform/scene/component.h"

#include "platform/scene/frame_context.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace engine {

Transform& Component::GetTransform() const { return _object->GetTransform(); }
Scene& Component::GetScene() const { return _object->GetScene(); }
FrameContext& Component::Frame() const { return _object->GetScene().Frame(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // With no object yet, only the flag is recorded, since IsActiveAndEnabled is then false.
  if (_object) _object->GetScene().StructureChanged();
  UpdateParticipation();
}

bool Component::IsActiveAndEnabled() const {
  return _enabled && !_destroyed && _object && !_object->IsDestroyed() && _object->ActiveInHierarchy();
}

void Component::UpdateParticipation() {
  // Components take part only once the scene has woken them, so a scene being built stays inert.
  bool shouldParticipate = _awake && IsActiveAndEnabled();
  if (shouldParticipate == _participating) return;
  // Stored before the callback, so a SetEnabled inside OnEnable compares against the new state.
  _participating = shouldParticipate;
  if (shouldParticipate) {
    OnEnable();
  } else {
    OnDisable();
  }
}

void Component::StartRoutine(Routine routine) {
  if (routine.Done()) return;
  _routines.push_back({std::move(routine), Frame().FrameCount()});
  GetScene()._mayHaveRoutines = true;
}

void Component::StopAllRoutines() {
  if (_steppingRoutines) {
    // Clearing now would destroy the coroutine that is executing. With three routines held and a
    // fourth started after the stop, StepRoutines erases the first three and keeps the fourth.
    _routinesToStop = _routines.size();
    return;
  }
  _routines.clear();
}

size_t Component::RunningRoutineCount() const {
  return std::count_if(_routines.begin(), _routines.end(), [](auto& r) { return !r.routine.Done(); });
}

void Component::StepRoutines() {
  long frame = Frame().FrameCount();
  _steppingRoutines = true;
  _routinesToStop = 0;
  // By index: a step may start further routines on this component.
  for (size_t i = 0; i < _routines.size() && _routinesToStop == 0; ++i) {
    // A routine started in frame 7 is first stepped in frame 8.
    if (_routines[i].startedInFrame >= frame) continue;
    _routines[i].routine.Step();
    if (_destroyed) break;
  }
  _steppingRoutines = false;
  _routines.erase(_routines.begin(), _routines.begin() + static_cast<std::ptrdiff_t>(_routinesToStop));
  _routinesToStop = 0;
  std::erase_if(_routines, [](auto& r) { return r.routine.Done(); });
}

float Component::DeltaTime() const { return Frame().DeltaTime(); }
float Component::FixedDeltaTime() const { return Frame().FixedDeltaTime(); }

}  // namespace engine
