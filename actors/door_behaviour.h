#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace engine {
class RigidBody;
class SceneObject;
}  // namespace engine

// A door that swings 90 degrees about its leaf's own z axis when a button opens it, at
// AngleVelocity degrees per second (the sign gives the sense), turning its light in step; all in
// physics ticks, through kinematic move-rotation requests. Reset shuts it at once.
class DoorBehaviour : public engine::Component {
 public:
  // Designer-set.
  engine::SceneObject* TheDoor = nullptr;       // the leaf, a kinematic rigid body
  engine::SceneObject* TheDoorLight = nullptr;  // its light, a kinematic rigid body
  float AngleVelocity = 90.0f;                  // degrees per second

  void Reflect(engine::FieldBinder& f) override;
  // The leaf and its light are the door's own pieces: the door turns whatever they name.
  void CheckBuilt(engine::SceneCheck& check) const override;
  void Start() override;
  void PhysicsTick() override;

  void Open() { _isOpening = true; }
  void Reset();

  bool IsOpening() const { return _isOpening; }
  float DeltaAngle() const { return _deltaAngle; }
  float EndAngle() const { return _endAngle; }
  engine::Vec3 StartRotation() const { return _startRotation; }

 private:
  engine::RigidBody* _rigidBody = nullptr;
  engine::RigidBody* _rigidBodyLight = nullptr;
  bool _isOpening = false;
  engine::Vec3 _startRotation{0.0f};  // Euler angles, degrees, each in [0, 360)
  float _deltaAngle = 0.0f;           // degrees turned since the last reset, signed
  float _endAngle = 0.0f;             // z Euler angle of the open door, degrees
};
