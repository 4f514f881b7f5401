#include "actors/rotate_back_forth_behaviour.h"

#include "platform/physics/rigid_body.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"

#include <cmath>

void RotateBackForthBehaviour::Reflect(engine::FieldBinder& f) {
  f.NeedsOnObject<engine::RigidBody>();
  f.Field("Angle", Angle);
  f.Field("Period", Period);
  // The sine's phase is time over the period: at zero the obstacle's angle is not a number.
  f.Check("Period", Period > 0.0f, "a positive number of seconds");
  f.Field("RotateDirection", RotateDirection);
}

void RotateBackForthBehaviour::Start() { _rigidBody = Object().GetComponent<engine::RigidBody>(); }

void RotateBackForthBehaviour::PhysicsTick() {
  if (!_rigidBody) return;
  _time += FixedDeltaTime();
  engine::Vec3 angles = engine::Euler::FromQuat(_rigidBody->Rotation());
  _rigidBody->MoveRotation(engine::Euler::ToQuat({angles.x, angles.y, Angle * std::sin(_time / Period)}));
}
