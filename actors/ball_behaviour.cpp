/*
 * Steers a ball's physics body along three paths that share one set of samples and flags. Each
 * physics tick first samples velocity, roll and spin, then advances the reset countdown. A
 * collision with the cube's geometry reads those samples to decide on a corrective torque. Die and
 * Reset hide and freeze the body, but only the countdown in PhysicsTick brings it back. Start has
 * to run first, because it caches the body, the renderer and the start pose that the reset
 * restores.
 */
#include "actors/ball_behaviour.h"

#include "actors/ball_name.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using engine::Vec2;
using engine::Vec3;
namespace Constraints = engine::Constraints;

namespace {

constexpr size_t VelocityHistoryLength = 10;
constexpr float HelperBallForceFactor = 0.65f;
// Landing spin correction: torque impulse per unit of old spin (rad/s) and of mass.
constexpr float SpinCorrectionFactor = 0.036f;
// The shadow object's height above the ball, world units.
constexpr float BlobShadowHeight = 1.5f;
constexpr int ResetSequenceSteps = 5;

}  // namespace

void BallBehaviour::Reflect(engine::FieldBinder& f) {
  // Start uses the body without a null check and so depends on this requirement.
  f.NeedsOnObject<engine::RigidBody>();
  f.Field("BlobShadow", BlobShadow);
  f.Field("Particles", Particles);
  f.Field("IsHelperBall", IsHelperBall);
  f.Field("HelperBallSide", HelperBallSide, CubeSideNames);
}

void BallBehaviour::Start() {
  _velocityQueue.clear();
  _particles = Particles ? Particles->GetComponent<engine::ParticleEffect>() : nullptr;
  _rigidBody = Object().GetComponent<engine::RigidBody>();

  _startRotation = _rigidBody->Rotation();
  if (IsHelperBall && HelperBallSide == CubeSide::Right) {
    // The body reports the turn only from the next step on; a restart must bring back the turned
    // ball, whose one free axis lies across its path in the side's plane.
    const auto& side = CubeSideGeometry::Of(CubeSide::Right);
    _startRotation = engine::Euler::ToQuat(side.BallRotation());
    _rigidBody->MoveRotation(_startRotation);
    _rigidBody->SetConstraints(side.BallConstraints);
  }
  _startPosition = _rigidBody->Position();
  // Read after the helper ball's side constraints are set, so that a reset brings those back.
  _startConstrains = _rigidBody->GetConstraints();

  _renderer = Object().GetComponent<engine::MeshRenderer>();
  _rigidBody->SetMaxAngularVelocity(std::numeric_limits<float>::infinity());
  _ballForceFactor = IsHelperBall ? HelperBallForceFactor : 1.0f;
}

void BallBehaviour::FrameTick() {
  // Only the position follows the ball; the rotation is left alone, so this code does not turn the
  // shadow as the ball rolls.
  if (BlobShadow)
    BlobShadow->GetTransform().SetPosition(GetTransform().Position() + Vec3(0.0f, BlobShadowHeight, 0.0f));
}

void BallBehaviour::PhysicsTick() {
  if (!_rigidBody) return;
  SampleState();
  StepResetSequence();
}

void BallBehaviour::SampleState() {
  _velocityQueue.push_back(_rigidBody->Velocity());
  if (_velocityQueue.size() > VelocityHistoryLength) _velocityQueue.pop_front();

  bool frontOrBack = IsFrontOrBack();
  Vec3 angular = _rigidBody->AngularVelocity();
  Vec3 velocity = _rigidBody->Velocity();
  // In each pair the older slot must take the previous value before that is overwritten; the other
  // order would leave both slots equal.
  _previousPreviousRotation = _previousRotation;
  _previousRotation = RollAngle();
  _previousPreviousAngularSpeed = _previousAngularSpeed;
  // In the front/back plane the ball travels along x and rolls about z; in a side plane it travels
  // along z and rolls about x.
  _previousAngularSpeed = frontOrBack ? angular.z : angular.x;
  _previousPreviousHorizontalSpeed = _previousHorizontalSpeed;
  _previousHorizontalSpeed = frontOrBack ? velocity.x : velocity.z;
}

// Three hidden steps without constraints, one step moving to the start, one step restoring.
void BallBehaviour::StepResetSequence() {
  // Reset sets the counter to 5, so ticks at 5, 4 and 3 land here, 2 moves, 1 restores, and 0
  // means no reset is running.
  if (_resetCounter >= 3) {
    _rigidBody->SetConstraints(Constraints::None);
    --_resetCounter;
  } else if (_resetCounter == 2) {
    _rigidBody->MovePosition(_startPosition);
    --_resetCounter;
  } else if (_resetCounter == 1) {
    if (BlobShadow) BlobShadow->SetActive(true);
    if (_renderer) _renderer->Visible = true;
    // This class never turns collision detection off, but Body() hands the rigid body to other
    // code, so the reset turns it on regardless.
    _rigidBody->SetDetectCollisions(true);
    // The body has been free of constraints since the first step and may have picked up speed, so
    // both velocities are cleared here.
    _rigidBody->SetVelocity(Vec3(0.0f));
    _rigidBody->SetAngularVelocity(Vec3(0.0f));
    _rigidBody->SetConstraints(_startConstrains);
    _rigidBody->SetRotation(_startRotation);
    // Cleared only now, so Die stays without effect until the whole sequence has finished.
    _isDead = false;
    _resetCounter = 0;
    engine::Trace::Emit("ball-reset-done", {{"ball", Object().Name()}});
  }
}

engine::Vec3 BallBehaviour::GetAverageVelocity() const {
  if (_velocityQueue.empty()) {
    // The lookup serves a call made before Start has cached the body; with no body at all the
    // result is zero.
    auto* body = _rigidBody ? _rigidBody : Object().GetComponent<engine::RigidBody>();
    return body ? body->Velocity() : Vec3(0.0f);
  }
  Vec3 sum(0.0f);
  for (const Vec3& v : _velocityQueue) sum += v;
  return sum / static_cast<float>(_velocityQueue.size());
}

void BallBehaviour::Die() {
  // The visibility test covers a ball hidden by something other than death, such as Reset; the
  // flag covers a ball without a renderer.
  if ((_renderer && !_renderer->Visible) || _isDead) return;
  _isDead = true;
  HideBall();
  if (_particles) _particles->Play();
  engine::Trace::Emit("ball-died", {{"ball", Object().Name()}});
  // Raised last, so a handler finds the ball already dead, hidden and frozen, and a nested Die
  // does nothing.
  BallDied.Raise(this);
}

void BallBehaviour::Reset() {
  HideBall();
  // A second Reset during the sequence starts the count again from 5.
  _resetCounter = ResetSequenceSteps;
}

void BallBehaviour::HideBall() {
  if (_renderer) _renderer->Visible = false;
  if (_rigidBody) _rigidBody->SetConstraints(Constraints::FreezeAll);
  if (BlobShadow) BlobShadow->SetActive(false);
}

// The plane comes from the live constraints, not from HelperBallSide. It is meaningful only while
// the ball's own constraints are in force: under FreezeAll this is true and under None it is
// false, whatever the side.
bool BallBehaviour::IsFrontOrBack() const { return (_rigidBody->GetConstraints() & Constraints::FreezePositionZ) != 0; }

// The z angle serves both planes: a side-plane ball is turned 270 degrees about the vertical,
// which lays its own z axis along world x, pointing to negative x.
float BallBehaviour::RollAngle() const { return engine::Euler::FromQuat(_rigidBody->Rotation()).z; }

void BallBehaviour::OnCollisionBegin(const engine::Collision& collision) {
  if (!collision.Other || !IsCubeGeometry(*collision.Other)) return;
  ApplyLandingSpinCorrection(collision);
}

bool BallBehaviour::IsCubeGeometry(const engine::SceneObject& other) {
  return HasNamePrefix(other, "cube_frame") || HasNamePrefix(other, "wall") || HasNamePrefix(other, "door");
}

// A ball that lands on the surface gravity pulls it to while still spinning against its travel
// (as after a flip, falling from the opposite surface) gets a torque impulse toward rolling the
// way it travels. The samples are from before the impact: contacts come after the step's ticks.
void BallBehaviour::ApplyLandingSpinCorrection(const engine::Collision& collision) {
  if (!_rigidBody) return;
  float v = _previousPreviousHorizontalSpeed;
  float w = _previousPreviousAngularSpeed;
  bool rollIncreasing = GetRotateDirection(_previousPreviousRotation, RollAngle());
  // The sign of the spin is dropped because sense supplies it. With a mass of 1 and a spin of -10
  // the main ball gets 0.36, a helper ball 0.65 times that.
  float force = _ballForceFactor * std::fabs(w) * _rigidBody->GetMass() * SpinCorrectionFactor;
  float g = engine::PhysicsWorld::Gravity().y;

  // +1: torque (0, 0, F) in the front/back plane, (-F, 0, 0) in a side plane; -1: the opposite.
  int sense = 0;
  // In all four cases sense opposes the current roll. Under a ceiling, travel toward positive goes
  // with a rising roll angle; on a floor it goes with a falling one.
  if (g > 0 && v < 0 && rollIncreasing && IsContactUp(collision)) {
    sense = -1;
  } else if (g > 0 && v > 0 && !rollIncreasing && IsContactUp(collision)) {
    sense = 1;
  } else if (g < 0 && v > 0 && rollIncreasing && IsContactDown(collision)) {
    sense = -1;
  } else if (g < 0 && v < 0 && !rollIncreasing && IsContactDown(collision)) {
    sense = 1;
  }
  // Also reached with zero gravity, no horizontal speed, a roll that already fits the travel, or a
  // contact that is not a single point in the right wedge.
  if (sense == 0) return;
  float f = static_cast<float>(sense) * force;
  // The side-plane torque is negated because a rising roll angle there means turning about
  // negative x.
  Vec3 torque = IsFrontOrBack() ? Vec3(0.0f, 0.0f, f) : Vec3(-f, 0.0f, 0.0f);
  _rigidBody->AddTorque(torque, engine::ForceMode::Impulse);
  engine::Trace::Emit("landing-spin", {{"ball", Object().Name()}, {"x", torque.x}, {"z", torque.z}});
}

bool BallBehaviour::HasOneContactPoint(const engine::Collision& collision) { return collision.Contacts.size() == 1; }

Vec2 BallBehaviour::InPlane(Vec3 world) const {
  return IsFrontOrBack() ? Vec2(world.x, world.y) : Vec2(world.z, world.y);
}

bool BallBehaviour::IsContactPointTop(Vec3 point) const {
  float s = IsHelperBall ? HelperBallSize : BallSize;
  Vec2 c = InPlane(_rigidBody->Position());
  // The wedge opens upward from the ball's centre, 45 degrees to either side. With the centre at
  // (0, 0) and s = 0.6, a contact at (0, 0.5) is inside and one at (0.5, 0) is not.
  return IsPointInClockwiseTriangle(InPlane(point), c, c + Vec2(s, s), c + Vec2(-s, s));
}

bool BallBehaviour::IsContactPointBottom(Vec3 point) const {
  float s = IsHelperBall ? HelperBallSize : BallSize;
  Vec2 c = InPlane(_rigidBody->Position());
  return IsPointInClockwiseTriangle(InPlane(point), c, c + Vec2(-s, -s), c + Vec2(s, -s));
}

bool BallBehaviour::IsContactUp(const engine::Collision& collision) const {
  // The count test must come first: it keeps front() from being called on an empty contact list.
  return HasOneContactPoint(collision) && _rigidBody && IsContactPointTop(collision.Contacts.front().Point);
}

bool BallBehaviour::IsContactDown(const engine::Collision& collision) const {
  return HasOneContactPoint(collision) && _rigidBody && IsContactPointBottom(collision.Contacts.front().Point);
}

bool BallBehaviour::IsPointInClockwiseTriangle(Vec2 p, Vec2 p0, Vec2 p1, Vec2 p2) {
  // t and u are the weights of p2 and p1, scaled by twice the triangle's area to avoid a division.
  // For p = (0, 0.5) and corners (0, 0), (0.6, 0.6), (-0.6, 0.6) both are 0.3, and their sum 0.6
  // is below 0.72. Swapping p1 and p2 makes both negative, so the corner order matters.
  float t = p0.x * p1.y - p0.y * p1.x + (p0.y - p1.y) * p.x + (p1.x - p0.x) * p.y;
  if (t <= 0) return false;
  float u = p0.y * p2.x - p0.x * p2.y + (p2.y - p0.y) * p.x + (p0.x - p2.x) * p.y;
  if (u <= 0) return false;
  float area = p1.x * p2.y + p0.x * (p1.y - p2.y) + p0.y * (p2.x - p1.x) - p1.y * p2.x;
  return t + u < area;
}

bool BallBehaviour::GetRotateDirection(float from, float to) {
  float increase, decrease;
  if (to >= from) {
    increase = to - from;
    decrease = from - to + 360.0f;
  } else {
    // The two ways round add up to 360. From 350 to 10 the increase is 20 and the decrease 340, so
    // the roll went up.
    increase = to - from + 360.0f;
    decrease = from - to;
  }
  return decrease >= increase;
}
