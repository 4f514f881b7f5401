#include "actors/door_behaviour.h"

#include "platform/physics/rigid_body.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"

#include <cmath>

using engine::Vec3;

namespace {
constexpr float OpeningAngle = 90.0f;  // degrees
// The light is the door's rotation flipped about x, rolled the other way.
constexpr float LightPitch = 180.0f;
}  // namespace

namespace {
bool IsBelow(const engine::SceneObject* piece, const engine::SceneObject& owner) {
  for (const engine::SceneObject* o = piece; o; o = o->Parent()) {
    if (o == &owner) return true;
  }
  return false;
}
}  // namespace

void DoorBehaviour::CheckBuilt(engine::SceneCheck& check) const {
  check.Require("TheDoor", IsBelow(TheDoor, Object()), "must name a piece of the door (its object or below)");
  check.Require("TheDoorLight", IsBelow(TheDoorLight, Object()), "must name a piece of the door (its object or below)");
}

void DoorBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("TheDoor", TheDoor, engine::Require<engine::RigidBody>());
  f.Field("TheDoorLight", TheDoorLight, engine::Require<engine::RigidBody>());
  f.Field("AngleVelocity", AngleVelocity);
}

void DoorBehaviour::Start() {
  _rigidBody = TheDoor ? TheDoor->GetComponent<engine::RigidBody>() : nullptr;
  _rigidBodyLight = TheDoorLight ? TheDoorLight->GetComponent<engine::RigidBody>() : nullptr;
  _startRotation = _rigidBody ? engine::Euler::FromQuat(_rigidBody->Rotation()) : Vec3(0.0f);
  // A speed of 0 counts as the negative sense: the door would never get there anyway.
  _endAngle = AngleVelocity > 0 ? _startRotation.z + OpeningAngle : _startRotation.z - OpeningAngle;
}

void DoorBehaviour::PhysicsTick() {
  if (!_isOpening || !_rigidBody) return;
  float stepAngle = AngleVelocity * FixedDeltaTime();
  // About the leaf's own z axis.
  _rigidBody->MoveRotation(_rigidBody->Rotation() * engine::Euler::ToQuat({0.0f, 0.0f, stepAngle}));
  Vec3 door = engine::Euler::FromQuat(_rigidBody->Rotation());
  if (_rigidBodyLight) _rigidBodyLight->MoveRotation(engine::Euler::ToQuat({LightPitch, door.y, -door.z}));
  _deltaAngle += stepAngle;
  if (std::fabs(_deltaAngle) <= OpeningAngle) return;
  // The step that carries it past 90 degrees sets it exactly to its end angle.
  door = engine::Euler::FromQuat(_rigidBody->Rotation());
  _rigidBody->MoveRotation(engine::Euler::ToQuat({door.x, door.y, _endAngle}));
  if (_rigidBodyLight) _rigidBodyLight->MoveRotation(engine::Euler::ToQuat({LightPitch, door.y, -_endAngle}));
  _isOpening = false;
}

void DoorBehaviour::Reset() {
  _isOpening = false;
  if (_rigidBody) _rigidBody->SetRotation(engine::Euler::ToQuat(_startRotation));
  if (_rigidBodyLight) _rigidBodyLight->SetRotation(engine::Euler::ToQuat(_startRotation));
  _deltaAngle = 0.0f;
}
