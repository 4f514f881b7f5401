#pragma once
#include "core/cube_side.h"
#include "core/portal_position.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/math.h"

#include <optional>

namespace engine {
class ParticleEffect;
class SceneObject;
}  // namespace engine
class PortalOrangeBehavior;

// The exit of a portal pair. UsePortal starts the exit half: the portal's ball image slides out
// along its parent's local x from 0.3 to -0.3 at the journey's speed (frame ticks); at the next
// physics step the real ball is shown just inside the exit, moving straight away from it, turned
// for the exit's side, and UsePortalFinished is raised. The side's constraint flags follow one
// physics step later (not on a ball that has died or been hidden since); a ball that changes
// sides has none in the placing step.
class PortalBlueBehaviour : public engine::Component {
 public:
  // Designer-set.
  ::PortalPosition PortalPosition = ::PortalPosition::Left;
  ::CubeSide CubeSide = ::CubeSide::Front;
  engine::SceneObject* AnimateBall = nullptr;  // the ball image of the exit half
  engine::SceneObject* Particles = nullptr;    // played when the exit half begins

  // Raised in the physics step that placed the ball at the exit.
  engine::Event<> UsePortalFinished;

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;
  void FrameTick() override;
  void PhysicsTick() override;

  void UsePortal(engine::SceneObject* ball, engine::Vec3 ballVelocity, PortalOrangeBehavior* portalOrange);
  // Drops a journey under way (the level restarts): the ball is not placed, nor its flags set.
  void CancelJourney();

  // Where and how the ball leaves an exit on a side at an edge, with the journey's speed S.
  struct ExitPlacement {
    engine::Vec3 Rotation{0.0f};           // Euler angles, degrees
    int Constraints = 0;                   // the side's plane flags, from the step after placing
    std::optional<engine::Vec3> Position;  // none for an edge outside the four values
    engine::Vec3 Velocity{0.0f};
  };
  // None for a side outside the four values.
  static std::optional<ExitPlacement> GetExitPlacement(::CubeSide side, ::PortalPosition edge, engine::Vec3 portal,
                                                       float speed);
  static engine::Vec3 GetAnimationStartPosition() { return {0.3f, 0.0f, 0.0f}; }
  static engine::Vec3 GetAnimationEndPosition() { return {-0.3f, 0.0f, 0.0f}; }
  static float GetAnimationVelocity(engine::Vec3 velocity, ::CubeSide entranceSide);

  bool IsAnimating() const { return _isAnimating; }
  float LerpTime() const { return _lerpTime; }

 private:
  void PlaceBall();
  void StepFreezeConstraintTimer();

  bool _usePortal = false;  // the exit slide has ended: the ball is placed at the next physics step
  engine::SceneObject* _ball = nullptr;
  engine::Vec3 _ballVelocity{0.0f};
  PortalOrangeBehavior* _portalOrange = nullptr;
  engine::ParticleEffect* _particles = nullptr;
  bool _isAnimating = false;
  float _currentLerpTime = 0.0f;   // seconds
  float _lerpTime = 0.0f;          // seconds
  int _freezeConstraintTimer = 0;  // physics steps until _freezeConstraint is applied
  int _freezeConstraint = 0;
};
