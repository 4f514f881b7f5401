/*
 * Moves a kinematic body along a sine in the physics tick and logs what enters a trigger.
 */
#include "platform/engine/sandbox_components.h"

#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"

#include <cmath>

namespace engine {

void SandboxMover::Reflect(FieldBinder& f) {
  f.Field("Offset", Offset);
  f.Field("Period", Period);
}

void SandboxMover::Start() {
  // Each position is computed from this start, so rounding never accumulates as drift.
  _origin = GetTransform().Position();
  _body = Object().GetComponent<RigidBody>();
}

void SandboxMover::PhysicsTick() {
  if (!_body || Period <= 0) return;
  _time += FixedDeltaTime();
  // With the defaults, the body is 2 units out after 1 second and 2 units the other way after 3.
  _body->MovePosition(_origin + Offset * std::sin(_time * 6.2831853f / Period));
}

void SandboxTriggerLog::OnTriggerEnter(const TriggerEntry& entry) {
  Log::Debug(Object().Name() + " entered by " + (entry.Other ? entry.Other->Name() : "?"));
}

}  // namespace engine
