/*
 * Takes a ball in at the entrance and decides when the exit half may begin. The sensor's PortalHit
 * event starts a journey: PortalSensor_PortalHit sends the real body behind the portal, hides it
 * and times a slide for the image, which FrameTick then moves. FinishEntryAnimation hands _ball
 * and _ballVelocity to the blue portal at once on a same-side pair; otherwise both stay stored
 * here until UsePortalBlue is called. Start must have run first, since it makes the subscription
 * and looks up the blue portal.
 */
#include "actors/portal_orange_behavior.h"

#include "actors/ball_behaviour.h"
#include "actors/portal_blue_behaviour.h"
#include "actors/portal_sensor_behaviour.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

using engine::Vec3;

namespace {
// How far behind the portal the hidden ball waits, world units.
constexpr float HideDistance = 0.3f;
}  // namespace

void PortalOrangeBehavior::CheckBuilt(engine::SceneCheck& check) const {
  check.Require("BluePortal", BluePortal->ActiveInHierarchy(),
                "names an inactive exit portal: a ball entering would stay hidden for good");
}

void PortalOrangeBehavior::Reflect(engine::FieldBinder& f) {
  f.Field("PortalPosition", PortalPosition, PortalPositionNames);
  f.Field("CubeSide", CubeSide, CubeSideNames);
  f.Field("PortalHitSensor", PortalHitSensor, engine::Require<PortalSensorBehaviour>());
  f.Field("AnimateBall", AnimateBall);
  f.Field("BluePortal", BluePortal, engine::Require<PortalBlueBehaviour>());
  f.Field("Particles", Particles);
}

void PortalOrangeBehavior::Start() {
  if (PortalHitSensor) {
    if (auto* sensor = PortalHitSensor->GetComponent<PortalSensorBehaviour>()) {
      sensor->PortalHit.Subscribe(this, &PortalOrangeBehavior::PortalSensor_PortalHit);
    }
  }
  _portalBlue = BluePortal ? BluePortal->GetComponent<PortalBlueBehaviour>() : nullptr;
  _particles = Particles ? Particles->GetComponent<engine::ParticleEffect>() : nullptr;
  // Settled once here, so a CubeSide changed on either portal after Start does not alter which way
  // the exit half is started.
  _isBlueOnOtherSide = _portalBlue && _portalBlue->CubeSide != CubeSide;
}

void PortalOrangeBehavior::PortalSensor_PortalHit(engine::Component*, const PortalHitEventArgs& args) {
  _ball = args.Ball;
  auto* body = _ball ? _ball->GetComponent<engine::RigidBody>() : nullptr;
  if (!body) return;
  // A dead ball, or one just hidden for a restart, carries freeze all: it does not travel.
  if (body->GetConstraints() == engine::Constraints::FreezeAll) return;

  engine::Trace::Emit("portal-entered", {{"portal", Object().Name()}, {"ball", _ball->Name()}});
  UsePortalStarted.Raise(this);

  if (AnimateBall) {
    // Set in world space and read back in local space, which turns the ball's position into the
    // parent's frame, where the slide is worked out. The body's position has to be read before
    // MovePosition sends it away.
    AnimateBall->GetTransform().SetPosition(body->Position());
    _animationStartPosition = AnimateBall->GetTransform().LocalPosition();
  }
  auto* ball = _ball->GetComponent<BallBehaviour>();
  _ballVelocity = ball ? ball->GetAverageVelocity() : body->Velocity();
  // The ball goes on simulating from behind the portal, neither frozen nor slowed.
  body->MovePosition(GetBallHidePosition(CubeSide, PortalPosition, GetTransform().Position()));
  if (auto* renderer = _ball->GetComponent<engine::MeshRenderer>()) renderer->Visible = false;

  if (AnimateBall) AnimateBall->SetActive(true);
  _currentLerpTime = 0.0f;
  // From local (0.5, 0, 0) the distance is 0.8, so at speed 2 the slide takes 0.4 s. Without an
  // image the start keeps its zero default and the journey still takes 0.3 / speed.
  float distance = glm::length(GetAnimationEndPosition() - _animationStartPosition);
  _lerpTime = distance / AnimationTimingSpeed(_ballVelocity, CubeSide);
  _isAnimating = true;
  if (_particles) _particles->Play();
}

void PortalOrangeBehavior::FrameTick() {
  if (!_isAnimating) return;
  _currentLerpTime += DeltaTime();
  // If the ball entered exactly on the end point, _lerpTime is 0 and t is infinite or not a
  // number; both fail the test below, so the slide ends at once.
  float t = _currentLerpTime / _lerpTime;
  if (t <= 1.0f) {
    if (AnimateBall) {
      Vec3 end = GetAnimationEndPosition();
      AnimateBall->GetTransform().SetLocalPosition(_animationStartPosition +
                                                   (end - _animationStartPosition) * std::clamp(t, 0.0f, 1.0f));
    }
    return;
  }
  FinishEntryAnimation();
}

void PortalOrangeBehavior::FinishEntryAnimation() {
  _currentLerpTime = 0.0f;
  _isAnimating = false;
  if (AnimateBall) AnimateBall->SetActive(false);
  // Across sides the exit waits for the level controller's view turn.
  if (!_isBlueOnOtherSide && _portalBlue) _portalBlue->UsePortal(_ball, _ballVelocity, this);
}

void PortalOrangeBehavior::UsePortalBlue() {
  if (_portalBlue) _portalBlue->UsePortal(_ball, _ballVelocity, this);
}

void PortalOrangeBehavior::CancelJourney() {
  _isAnimating = false;
  _currentLerpTime = 0.0f;
  if (AnimateBall) AnimateBall->SetActive(false);
}

Vec3 PortalOrangeBehavior::GetBallHidePosition(::CubeSide side, ::PortalPosition edge, Vec3 p) {
  const float d = HideDistance;
  const auto* geometry = CubeSideGeometry::Find(side);
  if (!geometry) return p;
  if (edge == ::PortalPosition::Top) return {p.x, p.y + d, p.z};
  if (edge == ::PortalPosition::Bottom) return {p.x, p.y - d, p.z};
  if (edge != ::PortalPosition::Left && edge != ::PortalPosition::Right) return p;
  // Toward the side's left edge; its right edge lies the opposite way.
  float sense = edge == ::PortalPosition::Left ? 1.0f : -1.0f;
  // With RightSense 1, a Left portal at 2 on the across axis hides the ball at 1.7 and a Right one
  // at 2.3; RightSense -1 swaps the two.
  p[geometry->AcrossAxis] -= geometry->RightSense * (sense * d);
  return p;
}

float PortalOrangeBehavior::GetAnimationVelocity(Vec3 v, ::CubeSide entranceSide) {
  const auto* geometry = CubeSideGeometry::Find(entranceSide);
  if (!geometry) return 0.0f;
  // The larger component, not the length: 3 across and 4 vertical give 4, not 5. Motion along the
  // side's depth axis does not count.
  return std::max(std::fabs(v[geometry->AcrossAxis]), std::fabs(v.y));
}

float PortalOrangeBehavior::AnimationTimingSpeed(Vec3 velocity, ::CubeSide entranceSide) {
  return std::max(GetAnimationVelocity(velocity, entranceSide), MinAnimationSpeed);
}
