#pragma once
#include "core/cube_side.h"
#include "core/game.h"
#include "overlays/tutorial_type.h"
#include "platform/scene/component.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/math.h"

#include <vector>

namespace engine {
class AudioSource;
class RigidBody;
class SceneObject;
class Text;
}  // namespace engine
class BallBehaviour;
class CanvasBehaviour;
struct DragEventArgs;
class GameOverBehaviour;
class TutorialBehaviour;

// The level controller, on the scene's camera object. It owns the level's Game, wires the scene's
// actors together at start and runs the flow: the launch swipe, gravity inversions (requested in
// frame time, carried out at the next physics step), goal and death with their one-second ending
// wait, restarts in place, the next level and the back key, the sound cues, the reset hint after
// 8 s of a horizontally still ball, and the camera: the view turns around the cube, the light
// that turns with them, the glide back to the ball and the follow pose (camera_motion.cpp).
class CameraBehaviour : public engine::Component {
 public:
  // Designer-set.
  engine::SceneObject* Ball = nullptr;            // required: BallBehaviour and rigid body
  engine::SceneObject* Goal = nullptr;            // optional: GoalBehaviour
  engine::SceneObject* Canvas = nullptr;          // optional: the HUD with CanvasBehaviour
  engine::SceneObject* GameOverCanvas = nullptr;  // required: GameOverBehaviour
  bool SwipeLeftTutorial = false;
  bool TutorialLevel = false;
  bool AudioEnabled = true;
  engine::SoundClip AudioPortal, AudioButton, AudioButtonDouble, AudioGoal, AudioGameOver, AudioGravity,
      AudioHelperBallDie;
  engine::Text* DebugText = nullptr;  // diagnostics; never written
  int Level = 0;                      // 0: a scene that is no numbered level
  int TargetGravity = 0;
  int TargetSeconds = 0;
  engine::SceneObject* Light = nullptr;
  float LightAngleX = 32.0f;  // the light's pitch on every turn, degrees

  CameraBehaviour();

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;
  void FrameTick() override;
  void OnResumed(engine::TimeSpan away) override;
  void PhysicsTick() override;

  // Requests one gravity inversion for the next physics step.
  void ToggleGravity();
  // Restarts the level in place: balls, Game, HUD, gravity down, the view back to the front.
  void Reset();
  // An angular impulse of (-0.05, 0, 0) on the main ball; for the scene, unused by the game.
  void AddForce();
  // Brakes a ball that moves against the (already inverted) gravity.
  void ApplyGravityToggleBallForce(engine::RigidBody& body, bool isHelperBall);

  // View turns (camera_motion.cpp).
  void RotateTo(CubeSide side);
  void RotateToRight() { RotateTo(CubeSide::Right); }
  void RotateToLeft() { RotateTo(CubeSide::Left); }
  void RotateToFront() { RotateTo(CubeSide::Front); }
  void RotateToBack() { RotateTo(CubeSide::Back); }
  static float GetSideAngle(CubeSide side);
  static float GetRotationSideCount(CubeSide from, CubeSide to);
  engine::Vec3 GetNextSideLightRotation(float currentLightAngle, bool isLeftRotation, bool isRightRotation,
                                        float sideCount) const;
  void UpdateRotation();
  void UpdateLight();
  void StartAnimateCameraToBall();
  void UpdateCameraToBall();
  engine::Vec3 GetBallPosition() const;
  engine::Vec3 GetAngleForCameraToBall() const;
  engine::Vec3 GetPositionForCameraToBall() const;

  // What tests and tools read.
  const Game& GetGame() const { return _game; }
  CubeSide CurrentCubeSide() const { return _currentCubeSide; }
  bool IsRotating() const { return _isRotatingLeft || _isRotatingRight; }
  bool IsRotatingLeft() const { return _isRotatingLeft; }
  bool IsRotatingRight() const { return _isRotatingRight; }
  bool IsAnimatingCameraToBall() const { return _isAnimatingCameraToBall; }
  bool IsAnimatingLight() const { return _isAnimatingLight; }
  bool IsGameEnding() const { return _isGameEnding; }
  bool IsGravityTogglePending() const { return _doGravityToggle; }
  float CurrentLightAngle() const { return _currentLightAngle; }
  float LightLerpDuration() const { return _lightLerpTime; }
  float BallHorizontalIdleTime() const { return _ballHorizontalIdleTime; }

 private:
  // Start, step by step.
  void FindAdObject();
  void CreateGame();
  void SubscribeToHud();
  void SubscribeToGoalAndPanel();
  void SubscribeToBalls();

  // Handlers.
  void _canvasBehaviour_DragFinished(engine::Component* sender, const DragEventArgs& args);
  void _canvasBehaviour_PointerDown();
  void _canvasBehaviour_ResetClicked();
  void GravityTapTutorialSensor_SensorHit();
  void CameraBehaviour_GoalHit();
  void CameraBehaviour_BallDied();
  void HelperBall_BallDied();
  void _gameOver_RestartClicked();
  void _gameOver_NextClicked();

  // Frame tick, step by step.
  bool StepEndingWait();
  bool HandleBackKey();
  void PlaceCameraAtFollowPose();
  void DetectHorizontalIdle();

  void BeginEndingWait();
  void FinishEndingWait();
  void InvertGravity();
  TutorialType LaunchTutorialType() const;
  void PlayCue(const engine::SoundClip& clip, float volumeScale);

  // Flow state.
  bool _isAnimatingPortal = false;  // a same-side portal transfer or an exit emitting the ball
  bool _isGameEnding = false;
  float _gameEndingWaitTime = 0.0f;  // seconds left
  bool _doGravityToggle = false;     // an inversion pending for the next physics step
  bool _isGravityToggleDisabledForTutorial = false;
  engine::RigidBody* _ballRigidBody = nullptr;
  std::vector<engine::RigidBody*> _ballHelperRigidBody;
  CanvasBehaviour* _canvasBehaviour = nullptr;
  GameOverBehaviour* _gameOver = nullptr;
  TutorialBehaviour* _tutorial = nullptr;
  Game _game;
  engine::AudioSource* _audioSource = nullptr;
  float _ballHorizontalIdleTime = 0.0f;  // seconds
  engine::Vec3 _previusBallPosition{0.0f};
  float _resetHintHorizontalIdleTreshold = 8.0f;  // seconds
  // A restart asked for while a turn ran: turn to the front once that turn has ended.
  bool _isResetTurnPending = false;

  // Camera glide.
  engine::Vec3 _animateCameraToBallStartAngle{0.0f};
  engine::Vec3 _animateCameraToBallEndAngle{0.0f};
  engine::Vec3 _animateCameraToBallStartPosition{0.0f};
  engine::Vec3 _animateCameraToBallEndPosition{0.0f};
  float _currentAnimateCameraToBallLerpTime = 0.0f;  // seconds
  bool _isAnimatingCameraToBall = false;

  // View turn.
  bool _isRotatingToReset = false;
  bool _isRotatingRight = false;
  bool _isRotatingLeft = false;
  float _currentRotateSpeed = 0.0f;  // degrees per second
  CubeSide _currentCubeSide = CubeSide::Front;
  CubeSide _nextCubeSide = CubeSide::Front;
  float _endAngle = 0.0f;    // degrees
  float _startAngle = 0.0f;  // degrees

  // Light animation.
  float _currentLightAngle = 0.0f;  // the light's yaw after the last turn, never wrapped
  bool _isAnimatingLight = false;
  engine::Vec3 _startLightRotation{0.0f};
  engine::Vec3 _endLightRotation{0.0f};
  float _currentLightLerpTime = 0.0f;  // seconds
  float _lightLerpTime = 0.0f;         // seconds

  static constexpr float CameraReferenceYPos = 12.5f;
  static constexpr float LightLerpTime = 0.4f;     // seconds per side turned
  static constexpr float MaxRotateSpeed = 250.0f;  // degrees per second
  static constexpr float StartLightAngle = 335.0f;
};
