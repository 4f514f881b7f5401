#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace engine {

class RigidBody;

// Small engine-only behaviours for the Sandbox scene and the engine's own tests.

// Moves its kinematic body back and forth along Offset on a sine, one cycle every Period seconds.
class SandboxMover : public Component {
 public:
  Vec3 Offset{2.0f, 0.0f, 0.0f};
  float Period = 4.0f;

  void Reflect(FieldBinder& f) override;
  void Start() override;
  void PhysicsTick() override;

 private:
  Vec3 _origin{0.0f};
  float _time = 0;
  RigidBody* _body = nullptr;
};

// Writes a debug line for every body entering its trigger volume.
class SandboxTriggerLog : public Component {
 public:
  void OnTriggerEnter(const TriggerEntry& entry) override;
};

}  // namespace engine
