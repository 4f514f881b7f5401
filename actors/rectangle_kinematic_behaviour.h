#pragma once
#include "core/cube_side.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <array>

namespace engine {
class RigidBody;
}

// A mover running around a rectangle in the plane of one cube side at Speed units per second, in
// physics ticks. The placed position is corner 1, the rectangle's top edge; it hangs Height below
// and spans Width toward the viewer's left as the side is seen from outside (on the front, toward
// -x), going round anticlockwise on screen; with ClockWise toward the right, going round clockwise.
// Edge k runs from corner k to corner k + 1 (edge 4 back to corner 1); the body starts at corner
// StartCorner and travels that edge first. Each corner test uses the corner's own coordinate, so
// the overshoot of up to one step never builds up from lap to lap.
class RectangleKinematicBehaviour : public engine::Component {
 public:
  // Designer-set.
  float Speed = 1.0f;   // world units per second
  float Width = 2.0f;   // world units, the horizontal edges
  float Height = 2.0f;  // world units, the vertical edges
  ::CubeSide CubeSide = ::CubeSide::Front;
  bool ClockWise = false;
  int StartCorner = 1;  // 1 to 4 (a scene file with another is refused)

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;
  void PhysicsTick() override;

  // Corners 1 to 4 of the rectangle placed at p.
  static std::array<engine::Vec3, 4> GetCorners(::CubeSide side, bool clockWise, engine::Vec3 p, float width,
                                                float height);
  // +1 when edge 1 runs toward larger values of the side's horizontal axis, -1 otherwise; 0 for an
  // unknown side.
  static float GetFirstEdgeSense(::CubeSide side, bool clockWise);

  int CurrentDirection() const { return _currentDirection; }

 private:
  // One step along the current edge; the horizontal axis is world x (0) or z (2).
  void StepDirection(int axis, float edgeOneSense, float step);
  void StepDirection2(float step);
  void StepDirection4(float step);
  static bool HasReached(float coordinate, float corner, float sense);

  engine::RigidBody* _rigidBody = nullptr;
  engine::Vec3 _position1{0.0f}, _position2{0.0f}, _position3{0.0f}, _position4{0.0f};
  int _currentDirection = 1;  // the edge being travelled, 1 to 4
};
