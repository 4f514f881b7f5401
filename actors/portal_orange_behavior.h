#pragma once
#include "actors/portal_hit_event_args.h"
#include "core/cube_side.h"
#include "core/portal_position.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/math.h"

namespace engine {
class ParticleEffect;
class SceneObject;
}  // namespace engine
class PortalBlueBehaviour;

// The entrance of a portal pair. When its sensor reports the main ball, the ball is moved behind
// the portal and hidden (it keeps simulating there), and the portal's own ball image slides from
// where the ball was into the portal at the ball's speed (frame ticks). On a same-side pair the
// exit half starts when that slide ends; across sides the level controller starts it with
// UsePortalBlue() once its view turn has ended.
//
// AnimateBall moves in the local frame of its parent: the slide ends at local (-0.3, 0, 0), so that
// frame's -x axis points from the portal toward its edge.
class PortalOrangeBehavior : public engine::Component {
 public:
  // Designer-set.
  ::PortalPosition PortalPosition = ::PortalPosition::Left;
  ::CubeSide CubeSide = ::CubeSide::Front;
  engine::SceneObject* PortalHitSensor = nullptr;  // carries the PortalSensorBehaviour
  engine::SceneObject* AnimateBall = nullptr;      // the ball image of the entry half
  engine::SceneObject* BluePortal = nullptr;       // carries the exit, a PortalBlueBehaviour
  engine::SceneObject* Particles = nullptr;        // played when the ball enters

  // Raised when a ball is taken in, while it is still visible where it entered.
  engine::Event<> UsePortalStarted;

  void Reflect(engine::FieldBinder& f) override;
  // An exit left inactive would keep the travelling ball hidden for good.
  void CheckBuilt(engine::SceneCheck& check) const override;
  void Start() override;
  void FrameTick() override;

  PortalBlueBehaviour* GetPortalBlue() const { return _portalBlue; }
  bool IsBlueOnOtherSide() const { return _isBlueOnOtherSide; }
  // The exit half: the blue portal emits the ball.
  void UsePortalBlue();
  // Drops a journey under way (the level restarts): the ball image goes, and no exit half starts.
  void CancelJourney();

  // The portal's position moved 0.3 units toward the edge it sits at (behind the portal); the
  // position itself for a side or edge outside the four values.
  static engine::Vec3 GetBallHidePosition(::CubeSide side, ::PortalPosition edge, engine::Vec3 portal);
  // Local end of the entry slide.
  static engine::Vec3 GetAnimationEndPosition() { return {-0.3f, 0.0f, 0.0f}; }
  // The journey's speed S from the ball's averaged velocity and the entrance side: the larger of
  // the horizontal speed in that side's plane and the vertical one; 0 for an unknown side.
  static float GetAnimationVelocity(engine::Vec3 velocity, ::CubeSide entranceSide);
  // The speed the slides are timed with: S, but never below this, so a journey always ends (a ball
  // crawling in would otherwise take for ever, and one of speed 0 never arrive).
  static constexpr float MinAnimationSpeed = 0.5f;  // world units per second
  static float AnimationTimingSpeed(engine::Vec3 velocity, ::CubeSide entranceSide);

  bool IsAnimating() const { return _isAnimating; }
  float LerpTime() const { return _lerpTime; }
  engine::Vec3 BallVelocity() const { return _ballVelocity; }

 private:
  void PortalSensor_PortalHit(engine::Component* sender, const PortalHitEventArgs& args);
  void FinishEntryAnimation();

  PortalBlueBehaviour* _portalBlue = nullptr;
  bool _isBlueOnOtherSide = false;
  engine::ParticleEffect* _particles = nullptr;
  engine::SceneObject* _ball = nullptr;
  engine::Vec3 _ballVelocity{0.0f};  // world units per second, averaged at the entrance
  bool _isAnimating = false;
  float _currentLerpTime = 0.0f;               // seconds
  float _lerpTime = 0.0f;                      // seconds
  engine::Vec3 _animationStartPosition{0.0f};  // AnimateBall's local position when the ball entered
};
