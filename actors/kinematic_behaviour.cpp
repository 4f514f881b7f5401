/*
 * Moves a body back and forth around or out from the position recorded in Start, by one of two
 * rules, once the delay has run out. The sine rule computes each position from the elapsed time,
 * so errors do not build up. The linear rule adds a step to the current position and decides when
 * to turn from distances to the start.
 */
#include "actors/kinematic_behaviour.h"

#include "platform/physics/rigid_body.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"

#include <cmath>

using engine::Vec3;

void KinematicBehaviour::Reflect(engine::FieldBinder& f) {
  f.NeedsOnObject<engine::RigidBody>();
  f.Field("Speed", Speed);
  f.Field("Distance", Distance);
  f.Field("Direction", Direction);
  f.Field("KinematicMoveFunction", KinematicMoveFunction, KinematicMoveFunctionNames);
  f.Field("StartDelay", StartDelay);
}

void KinematicBehaviour::Start() {
  _rigidBody = Object().GetComponent<engine::RigidBody>();
  _startPosition = _rigidBody ? _rigidBody->Position() : GetTransform().Position();
  _currentDirection = 1.0f;
  _delay = StartDelay;
  _currentTime = 0.0f;
  // Computed once, so later changes to Direction or Distance do not reach the sine motion, while
  // Speed is read every tick.
  if (KinematicMoveFunction == ::KinematicMoveFunction::Sinus) _sinDistance = GetSinDistance(Direction, Distance);
}

int KinematicBehaviour::GetDirectionDimensionsCount(Vec3 direction) {
  return (direction.x != 0.0f) + (direction.y != 0.0f) + (direction.z != 0.0f);
}

Vec3 KinematicBehaviour::GetSinDistance(Vec3 direction, float distance) {
  switch (GetDirectionDimensionsCount(direction)) {
    case 1: {
      // Only the sign of the component counts: -3 with a distance of 4 gives -2. The zero test
      // avoids dividing zero by zero.
      auto axis = [distance](float c) { return c == 0.0f ? 0.0f : c * (distance * 0.5f) / std::fabs(c); };
      return {axis(direction.x), axis(direction.y), axis(direction.z)};
    }
    case 2: {
      // The first and second non-zero components, in x, y, z order.
      float a = direction.x != 0.0f ? direction.x : direction.y;
      float b = direction.x != 0.0f ? (direction.y != 0.0f ? direction.y : direction.z) : direction.z;
      // Direction (3, 4, 0) with distance 10 has a root of 2, giving (3, 4, 0), whose length is 5,
      // half the distance.
      return direction * 0.5f * std::sqrt(distance * distance / (a * a + b * b));
    }
    default:
      // None, or all three: the body stays at its start.
      return Vec3(0.0f);
  }
}

void KinematicBehaviour::PhysicsTick() {
  if (!_rigidBody) return;
  // The step that uses the last of the delay does not move the body either.
  if (_delay > 0.0f) {
    _delay -= FixedDeltaTime();
    return;
  }
  _currentTime += FixedDeltaTime();
  if (KinematicMoveFunction == ::KinematicMoveFunction::Sinus) {
    _rigidBody->MovePosition(_startPosition + _sinDistance * std::sin(_currentTime * Speed));
  } else {
    StepLinear();
  }
}

void KinematicBehaviour::StepLinear() {
  Vec3 from = _rigidBody->Position();
  Vec3 to = from + Direction * (_currentDirection * FixedDeltaTime() * Speed);
  _rigidBody->MovePosition(to);
  // These lengths carry no sign, so the distance shrinks on the way back and grows again past the
  // start. A step from 0.1 before it to 0.2 beyond it reads as growth and turns the body outward.
  float newDistance = glm::length(to - _startPosition);
  float oldDistance = glm::length(from - _startPosition);
  // The turn affects the next tick; the move already requested stands.
  if (_currentDirection > 0.0f && newDistance >= Distance) {
    _currentDirection = -1.0f;
  } else if (_currentDirection < 0.0f && newDistance - oldDistance > 0.0f) {
    // It has passed the start point: outward again.
    _currentDirection = 1.0f;
  }
}
