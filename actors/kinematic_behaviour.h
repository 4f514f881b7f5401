#pragma once
#include "core/kinematic_move_function.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace engine {
class RigidBody;
}

// A slider: its kinematic body travels back and forth along Direction, after StartDelay seconds.
// Linear: at Speed x |Direction| units per second out to Distance from the start, then back, then
// out again once it has passed the start (the ends are not clamped: up to one step past). Sinus:
// about the start point with amplitude Distance / 2 along Direction and angular frequency Speed.
// Moves are requested in physics ticks and carried out by the next physics step.
class KinematicBehaviour : public engine::Component {
 public:
  // Designer-set.
  float Speed = 1.0f;     // linear: per second per unit of |Direction|; sine: radians per second
  float Distance = 1.0f;  // world units: linear, how far out; sine, the full travel
  engine::Vec3 Direction{1.0f, 0.0f, 0.0f};
  ::KinematicMoveFunction KinematicMoveFunction = ::KinematicMoveFunction::Linear;
  float StartDelay = 0.0f;  // seconds

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;
  void PhysicsTick() override;

  // The sine's amplitude vector: Direction scaled to length Distance / 2 when it has one or two
  // non-zero components, none otherwise.
  static engine::Vec3 GetSinDistance(engine::Vec3 direction, float distance);
  static int GetDirectionDimensionsCount(engine::Vec3 direction);

  float CurrentDirection() const { return _currentDirection; }
  float Delay() const { return _delay; }

 private:
  void StepLinear();

  engine::RigidBody* _rigidBody = nullptr;
  engine::Vec3 _startPosition{0.0f};
  float _currentDirection = 1.0f;  // +1 outward, -1 back
  float _currentTime = 0.0f;       // seconds of motion
  engine::Vec3 _sinDistance{0.0f};
  float _delay = 0.0f;  // seconds of start delay left
};
