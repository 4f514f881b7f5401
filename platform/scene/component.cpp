#include "platform/scene/component.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

#include <algorithm>

namespace engine {

Transform& Component::GetTransform() const { return _object->GetTransform(); }
Scene& Component::GetScene() const { return _object->GetScene(); }
Engine& Component::GetEngine() const { return _object->GetScene().GetEngine(); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  UpdateParticipation();
}

bool Component::IsActiveAndEnabled() const {
  return _enabled && !_destroyed && _object && !_object->IsDestroyed() && _object->ActiveInHierarchy();
}

void Component::UpdateParticipation() {
  // Components take part only once the scene has woken them, so a scene being built stays inert.
  bool shouldParticipate = _awake && IsActiveAndEnabled();
  if (shouldParticipate == _participating) return;
  _participating = shouldParticipate;
  if (shouldParticipate) {
    OnEnable();
  } else {
    OnDisable();
  }
}

void Component::StartRoutine(Routine routine) {
  if (!routine.Done()) _newRoutines.push_back(std::move(routine));
}

void Component::StopAllRoutines() {
  _routines.clear();
  _newRoutines.clear();
}

size_t Component::RunningRoutineCount() const {
  auto running = [](const Routine& r) { return !r.Done(); };
  return std::count_if(_routines.begin(), _routines.end(), running) +
         std::count_if(_newRoutines.begin(), _newRoutines.end(), running);
}

void Component::StepRoutines() {
  // Routines started this frame already ran up to their first wait; they step from next frame on.
  for (size_t i = 0; i < _routines.size(); ++i) {
    _routines[i].Step();
    if (_destroyed) return;
  }
  std::erase_if(_routines, [](const Routine& r) { return r.Done(); });
  for (auto& routine : _newRoutines) _routines.push_back(std::move(routine));
  _newRoutines.clear();
}

float Component::DeltaTime() const { return GetEngine().DeltaTime(); }
float Component::FixedDeltaTime() const { return GetEngine().FixedDeltaTime(); }

}  // namespace engine
