#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace engine {
class RigidBody;
}

// A rocker: its kinematic body swings about its z axis between -Angle and +Angle on a sine, a full
// cycle every 2 pi x Period seconds, keeping its pitch and yaw; in physics ticks.
class RotateBackForthBehaviour : public engine::Component {
 public:
  // Designer-set.
  float Angle = 30.0f;                             // degrees
  float Period = 1.0f;                             // seconds per radian of the sine's phase
  engine::Vec3 RotateDirection{0.0f, 0.0f, 1.0f};  // kept with the scene; the swing is about z

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;
  void PhysicsTick() override;

 private:
  float _time = 0.0f;  // seconds
  engine::RigidBody* _rigidBody = nullptr;
};
