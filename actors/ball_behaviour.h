#pragma once
#include "core/cube_side.h"
#include "platform/physics/collision.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/math.h"

#include <deque>

namespace engine {
class MeshRenderer;
class ParticleEffect;
class RigidBody;
class SceneObject;
}  // namespace engine

// A ball of the level: the main ball (its object's name begins with "Ball") or a helper ball
// ("HelperBall..."). Global gravity and the level's geometry move it; this component adds a short
// velocity history for the portals, the landing spin correction, death, and the five-step reset.
//
// The ball moves in the plane of its cube side, held there by its constraint flags: 56 in the
// front/back plane (roll about world z), 50 in a side plane (roll about world x, the ball turned
// 270 degrees about the vertical); CubeSideGeometry holds them.
class BallBehaviour : public engine::Component {
 public:
  // Wedge sizes of the contact tests, world units.
  static constexpr float BallSize = 0.6f;
  static constexpr float HelperBallSize = 0.5f;

  // Designer-set.
  engine::SceneObject* BlobShadow = nullptr;  // kept 1.5 units above the ball every frame
  engine::SceneObject* Particles = nullptr;   // its effect plays when the ball dies
  bool IsHelperBall = false;
  CubeSide HelperBallSide = CubeSide::Front;  // only Right changes anything

  // Raised once per death, after the ball is hidden and frozen.
  engine::Event<> BallDied;

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;
  void FrameTick() override;
  void PhysicsTick() override;
  void OnCollisionBegin(const engine::Collision& collision) override;

  // Mean of the velocities of the last at most 10 physics steps, world units per second; the
  // current velocity before the first step.
  engine::Vec3 GetAverageVelocity() const;
  // Kills a shown, live ball; a hidden or dead ball ignores it.
  void Die();
  // Hides the ball now; five physics steps later it is back at its start, shown and live.
  void Reset();

  // True when p lies strictly inside the triangle p0, p1, p2 given clockwise (edges are outside).
  static bool IsPointInClockwiseTriangle(engine::Vec2 p, engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2);
  // Whether turning from one angle to another (degrees in [0, 360)) went up by the shorter way;
  // equal angles and exactly 180 degrees count as up.
  static bool GetRotateDirection(float from, float to);

  bool IsDead() const { return _isDead; }
  int ResetCounter() const { return _resetCounter; }
  engine::RigidBody* Body() const { return _rigidBody; }

 private:
  void HideBall();
  bool IsFrontOrBack() const;
  float RollAngle() const;
  void SampleState();
  void StepResetSequence();
  void ApplyLandingSpinCorrection(const engine::Collision& collision);
  static bool IsCubeGeometry(const engine::SceneObject& other);

  static bool HasOneContactPoint(const engine::Collision& collision);
  bool IsContactPointTop(engine::Vec3 point) const;
  bool IsContactPointBottom(engine::Vec3 point) const;
  bool IsContactUp(const engine::Collision& collision) const;
  bool IsContactDown(const engine::Collision& collision) const;
  // (horizontal, vertical) in the ball's plane.
  engine::Vec2 InPlane(engine::Vec3 world) const;

  bool _isDead = false;
  std::deque<engine::Vec3> _velocityQueue;
  engine::MeshRenderer* _renderer = nullptr;
  engine::RigidBody* _rigidBody = nullptr;
  engine::ParticleEffect* _particles = nullptr;
  engine::Vec3 _startPosition{0.0f};
  int _startConstrains = 0;
  engine::Quat _startRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float _previousRotation = 0, _previousPreviousRotation = 0;                // roll, degrees
  float _previousAngularSpeed = 0, _previousPreviousAngularSpeed = 0;        // roll axis, radians/s
  float _previousHorizontalSpeed = 0, _previousPreviousHorizontalSpeed = 0;  // units/s
  int _resetCounter = 0;                                                     // physics steps left in the reset sequence
  float _ballForceFactor = 1.0f;
};
