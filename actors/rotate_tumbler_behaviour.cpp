/*
 * Spins a rigid body by composing its present rotation with a small turn each physics tick, so no
 * angle is stored here. Start finds the body, and PhysicsTick does nothing without one.
 */
#include "actors/rotate_tumbler_behaviour.h"

#include "platform/physics/rigid_body.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"

void RotateTumblerBehaviour::Reflect(engine::FieldBinder& f) {
  f.NeedsOnObject<engine::RigidBody>();
  f.Field("_eulerAngleVelocity", _eulerAngleVelocity);
}

void RotateTumblerBehaviour::Start() { _rigidBody = Object().GetComponent<engine::RigidBody>(); }

void RotateTumblerBehaviour::PhysicsTick() {
  if (!_rigidBody) return;
  // A turn in the body's own frame.
  _rigidBody->MoveRotation(_rigidBody->Rotation() * engine::Euler::ToQuat(_eulerAngleVelocity * FixedDeltaTime()));
}
