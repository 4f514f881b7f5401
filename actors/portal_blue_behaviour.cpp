/*
 * Runs the second half of a portal journey, from the entrance's hand-over to the release of the
 * real ball. UsePortal stores the ball, its velocity and the entrance, and times the slide;
 * FrameTick moves only the image and, once the time is up, sets _usePortal; PhysicsTick sees that
 * flag and lets PlaceBall move the body. The flag thus keeps body changes in the physics step
 * while the slide follows the frames. The constraint flags come last, counted down by
 * _freezeConstraintTimer. GetExitPlacement holds the geometry and touches no state.
 */
#include "actors/portal_blue_behaviour.h"

#include "actors/ball_behaviour.h"
#include "actors/portal_orange_behavior.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <algorithm>

using engine::Vec3;
namespace Constraints = engine::Constraints;

namespace {
// The exit slide's length along its parent's local x, world units; the ball appears this far
// (0.3, half of it) inside the exit.
constexpr float ExitSlideLength = 0.6f;
constexpr float ExitDistance = 0.3f;
}  // namespace

void PortalBlueBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("PortalPosition", PortalPosition, PortalPositionNames);
  f.Field("CubeSide", CubeSide, CubeSideNames);
  f.Field("AnimateBall", AnimateBall);
  f.Field("Particles", Particles);
}

void PortalBlueBehaviour::Start() {
  _particles = Particles ? Particles->GetComponent<engine::ParticleEffect>() : nullptr;
}

void PortalBlueBehaviour::UsePortal(engine::SceneObject* ball, Vec3 ballVelocity, PortalOrangeBehavior* portalOrange) {
  _ball = ball;
  _ballVelocity = ballVelocity;
  _portalOrange = portalOrange;
  _isAnimating = true;
  ::CubeSide entrance = portalOrange ? portalOrange->CubeSide : CubeSide;
  // The floored speed keeps this division away from zero: at speed 2 the slide takes 0.6 / 2 = 0.3
  // s, and at 0.1 it is timed with 0.5 and takes 1.2 s.
  _lerpTime = ExitSlideLength / PortalOrangeBehavior::AnimationTimingSpeed(ballVelocity, entrance);
  _currentLerpTime = 0.0f;
  if (AnimateBall) {
    AnimateBall->GetTransform().SetLocalPosition(GetAnimationStartPosition());
    AnimateBall->SetActive(true);
  }
  if (_particles) _particles->Play();
  engine::Trace::Emit("portal-exit-started", {{"portal", Object().Name()}, {"seconds", _lerpTime}});
}

// A journey can be stopped at three stages, so each has its own reset: _isAnimating for the slide,
// _usePortal for a placing still to come, and _freezeConstraintTimer for flags not yet set.
void PortalBlueBehaviour::CancelJourney() {
  _isAnimating = false;
  _usePortal = false;
  _currentLerpTime = 0.0f;
  _freezeConstraintTimer = 0;
  if (AnimateBall) AnimateBall->SetActive(false);
}

void PortalBlueBehaviour::FrameTick() {
  if (!_isAnimating) return;
  _currentLerpTime += DeltaTime();
  float t = _currentLerpTime / _lerpTime;
  if (t <= 1.0f) {
    if (AnimateBall) {
      // Halfway, at t = 0.5, x is 0.3 - 0.6 * 0.5 = 0, the parent's origin.
      float x = GetAnimationStartPosition().x - ExitSlideLength * std::clamp(t, 0.0f, 1.0f);
      AnimateBall->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
    }
    return;
  }
  // The image stays where it is until the physics step places the ball.
  _currentLerpTime = 0.0f;
  _isAnimating = false;
  _usePortal = true;
}

void PortalBlueBehaviour::PhysicsTick() {
  if (_usePortal) PlaceBall();
  StepFreezeConstraintTimer();
}

void PortalBlueBehaviour::PlaceBall() {
  if (AnimateBall) AnimateBall->SetActive(false);
  // Cleared before the body check, so a ball without a body ends the journey here instead of being
  // tried again in each step.
  _usePortal = false;
  auto* body = _ball ? _ball->GetComponent<engine::RigidBody>() : nullptr;
  if (!body) return;
  body->SetVelocity(Vec3(0.0f));
  body->SetAngularVelocity(Vec3(0.0f));
  body->SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (auto* renderer = _ball->GetComponent<engine::MeshRenderer>()) renderer->Visible = true;
  // A ball changing sides is free for the placing step: its old plane would hold it off the new one.
  if (_portalOrange && _portalOrange->CubeSide != CubeSide) body->SetConstraints(Constraints::None);

  ::CubeSide entrance = _portalOrange ? _portalOrange->CubeSide : CubeSide;
  // The unfloored speed: a ball that crawled in at 0.2 has its slide timed with 0.5 but leaves at
  // 0.2.
  float speed = GetAnimationVelocity(_ballVelocity, entrance);
  if (auto placement = GetExitPlacement(CubeSide, PortalPosition, GetTransform().Position(), speed)) {
    body->MoveRotation(engine::Euler::ToQuat(placement->Rotation));
    if (placement->Position) {
      body->MovePosition(*placement->Position);
      body->SetVelocity(placement->Velocity);
    }
    // PhysicsTick counts down right after PlaceBall, so 2 becomes 1 in this same step and 0 in the
    // next, when the flags are set. A value of 1 would set them already in the placing step.
    _freezeConstraintTimer = 2;
    _freezeConstraint = placement->Constraints;
  }
  engine::Trace::Emit("portal-exit", {{"portal", Object().Name()}, {"ball", _ball->Name()}, {"speed", speed}});
  UsePortalFinished.Raise(this);
}

// The side's flags take hold in the step after the placing step, unless the ball has died or
// been hidden since: a ball killed at the exit must stay frozen where it died until the restart.
void PortalBlueBehaviour::StepFreezeConstraintTimer() {
  if (_freezeConstraintTimer <= 0) return;
  --_freezeConstraintTimer;
  if (_freezeConstraintTimer != 0) return;
  auto* body = _ball ? _ball->GetComponent<engine::RigidBody>() : nullptr;
  if (!body) return;
  auto* ball = _ball->GetComponent<BallBehaviour>();
  auto* renderer = _ball->GetComponent<engine::MeshRenderer>();
  if ((ball && ball->IsDead()) || (renderer && !renderer->Visible)) return;
  body->SetConstraints(_freezeConstraint);
}

float PortalBlueBehaviour::GetAnimationVelocity(Vec3 velocity, ::CubeSide entranceSide) {
  return PortalOrangeBehavior::GetAnimationVelocity(velocity, entranceSide);
}

std::optional<PortalBlueBehaviour::ExitPlacement> PortalBlueBehaviour::GetExitPlacement(::CubeSide side,
                                                                                        ::PortalPosition edge, Vec3 p,
                                                                                        float s) {
  const auto* geometry = CubeSideGeometry::Find(side);
  if (!geometry) return std::nullopt;
  ExitPlacement exit;
  exit.Rotation = geometry->BallRotation();
  exit.Constraints = geometry->BallConstraints;
  Vec3 right = geometry->Right();
  // The portal's own depth is replaced by the side's plane, so a portal set slightly off that
  // plane still puts the ball on it.
  p[geometry->PlaneAxis] = geometry->PlaneCoordinate;
  // Away from the edge, into the side.
  Vec3 inward;
  switch (edge) {
    case ::PortalPosition::Left:
      inward = right;
      break;
    case ::PortalPosition::Right:
      inward = -right;
      break;
    case ::PortalPosition::Top:
      inward = {0, -1, 0};
      break;
    case ::PortalPosition::Bottom:
      inward = {0, 1, 0};
      break;
    default:
      return exit;
  }
  // For a Top exit at y = 5 the ball is placed at y = 4.7 with velocity (0, -s, 0).
  exit.Position = p + inward * ExitDistance;
  exit.Velocity = inward * s;
  return exit;
}
