/*
 * Moves a body round four corners that Start works out once from its placed position. A
 * PhysicsTick takes one step of FixedDeltaTime() * Speed along the edge in _currentDirection, and
 * reaching the edge's end corner switches to the next edge. Edges 1 and 3 share the horizontal
 * axis in StepDirection; edges 2 and 4 change only y.
 */
#include "actors/rectangle_kinematic_behaviour.h"

#include "platform/physics/rigid_body.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"

using engine::Vec3;

void RectangleKinematicBehaviour::Reflect(engine::FieldBinder& f) {
  f.NeedsOnObject<engine::RigidBody>();
  f.Field("Speed", Speed);
  f.Field("Width", Width);
  f.Field("Height", Height);
  f.Field("CubeSide", CubeSide, CubeSideNames);
  f.Field("ClockWise", ClockWise);
  f.Field("StartCorner", StartCorner);
  f.Check("StartCorner", StartCorner >= 1 && StartCorner <= 4, "a corner from 1 to 4");
}

std::array<Vec3, 4> RectangleKinematicBehaviour::GetCorners(::CubeSide side, bool clockWise, Vec3 p, float w, float h) {
  float a = clockWise ? -1.0f : 1.0f;
  Vec3 across(0.0f);  // from corner 1 to corner 2: toward the side's left edge, or its right one
  // With RightSense 1, a width of 2 and p at 5 on the across axis, corner 2 lies at 3, or at 7
  // when clockwise. GetFirstEdgeSense must keep the same sign, or the body would set off away from
  // corner 2.
  if (const auto* geometry = CubeSideGeometry::Find(side)) across[geometry->AcrossAxis] = -a * w * geometry->RightSense;
  Vec3 down(0.0f, -h, 0.0f);
  return {p, p + across, p + across + down, p + down};
}

float RectangleKinematicBehaviour::GetFirstEdgeSense(::CubeSide side, bool clockWise) {
  const auto* geometry = CubeSideGeometry::Find(side);
  if (!geometry) return 0.0f;
  return (clockWise ? 1.0f : -1.0f) * geometry->RightSense;
}

void RectangleKinematicBehaviour::Start() {
  if (StartCorner == 0) StartCorner = 1;
  _rigidBody = Object().GetComponent<engine::RigidBody>();
  if (!_rigidBody) return;
  // The corners are taken before the body is moved to its starting corner, because the placed
  // position is corner 1.
  auto corners = GetCorners(CubeSide, ClockWise, _rigidBody->Position(), Width, Height);
  _position1 = corners[0];
  _position2 = corners[1];
  _position3 = corners[2];
  _position4 = corners[3];
  _currentDirection = StartCorner;
  // Placed there directly, not travelled to.
  if (StartCorner >= 2 && StartCorner <= 4) _rigidBody->SetPosition(corners[StartCorner - 1]);
}

void RectangleKinematicBehaviour::PhysicsTick() {
  if (!_rigidBody) return;
  const auto* geometry = CubeSideGeometry::Find(CubeSide);
  if (!geometry) return;
  StepDirection(geometry->AcrossAxis, GetFirstEdgeSense(CubeSide, ClockWise), FixedDeltaTime() * Speed);
}

bool RectangleKinematicBehaviour::HasReached(float coordinate, float corner, float sense) {
  // Steps rarely land exactly on a corner, so passing it counts: with sense -1 and the corner at
  // 3, a coordinate of 2.98 has reached it.
  return sense > 0 ? coordinate >= corner : coordinate <= corner;
}

// The corner tests read the position the body was just sent to.
void RectangleKinematicBehaviour::StepDirection(int axis, float edgeOneSense, float step) {
  Vec3 p = _rigidBody->Position();
  switch (_currentDirection) {
    case 1:
      p[axis] += edgeOneSense * step;
      _rigidBody->MovePosition(p);
      if (HasReached(p[axis], _position2[axis], edgeOneSense)) _currentDirection = 2;
      break;
    case 2:
      StepDirection2(step);
      break;
    case 3:
      p[axis] -= edgeOneSense * step;
      _rigidBody->MovePosition(p);
      if (HasReached(p[axis], _position4[axis], -edgeOneSense)) _currentDirection = 4;
      break;
    case 4:
      StepDirection4(step);
      break;
  }
}

void RectangleKinematicBehaviour::StepDirection2(float step) {
  Vec3 p = _rigidBody->Position();
  p.y -= step;
  _rigidBody->MovePosition(p);
  // The overshoot in y stays through edge 3, which leaves y alone, and ends on edge 4, which runs
  // up to corner 1's own y.
  if (p.y <= _position3.y) _currentDirection = 3;
}

void RectangleKinematicBehaviour::StepDirection4(float step) {
  Vec3 p = _rigidBody->Position();
  p.y += step;
  _rigidBody->MovePosition(p);
  if (p.y >= _position1.y) _currentDirection = 1;
}
