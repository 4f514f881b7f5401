#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace engine {
class RigidBody;
}

// A tumbler: its kinematic body spins at constant Euler angle rates about its own axes, in
// physics ticks.
class RotateTumblerBehaviour : public engine::Component {
 public:
  // Designer-set, degrees per second about the body's local x, y and z axes.
  engine::Vec3 _eulerAngleVelocity{0.0f, 0.0f, 90.0f};

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;
  void PhysicsTick() override;

 private:
  engine::RigidBody* _rigidBody = nullptr;
};
