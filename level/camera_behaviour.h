#pragma once
#include "core/cube_side.h"
#include "core/game.h"
#include "level/best_run_keeper.h"
#include "level/cube_view_rotation.h"
#include "overlays/tutorial_type.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/math.h"

#include <vector>

namespace engine {
class AudioSource;
class RigidBody;
class SceneObject;
class Text;
}  // namespace engine
class AdBehaviour;
class ButtonBehaviour;
class CanvasBehaviour;
struct DragEventArgs;
class GameOverBehaviour;
class PortalBlueBehaviour;
class PortalOrangeBehavior;
class TutorialBehaviour;

// The level controller, on the scene's camera object. It owns the level's Game, wires the scene's
// actors together at start and runs the flow: the launch swipe, gravity inversions (requested in
// frame time, carried out at the next physics step), goal and death with their one-second ending
// wait, restarts in place, the next level and the back key, the sound cues, the reset hint after
// 8 s of a horizontally still ball, and the camera, whose turns around the cube, light and glide
// are a CubeViewRotation (View()). The level's best run, its ghost and its watching are a
// BestRunKeeper (RunKeeper()).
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
  // What a level cannot be played without, beyond its fields (the level's flow would lose every
  // result, or two controllers would each flip gravity on a tap).
  void CheckBuilt(engine::SceneCheck& check) const override;
  // Sets the player's game speed on the engine before the level's first frame.
  void Awake() override;
  void Start() override;
  void PhysicsTick() override;
  void FrameTick() override;
  void OnResumed(engine::TimeSpan away) override;

  // Requests one gravity inversion for the next physics step.
  void ToggleGravity();
  // Brakes a ball that moves against the (already inverted) gravity.
  void ApplyGravityToggleBallForce(engine::RigidBody& body);
  // Restarts the level in place: balls, Game, HUD, gravity down, the view back to the front.
  void Reset();
  // An angular impulse of (-0.05, 0, 0) on the main ball; for the scene, unused by the game.
  void AddForce();

  // The view around the cube: its turns (the scene's RotateTo handlers ask it too), light, glide
  // and follow pose.
  CubeViewRotation& View() { return _view; }
  const CubeViewRotation& View() const { return _view; }
  const BestRunKeeper& RunKeeper() const { return _runKeeper; }
  // What tests and tools read.
  bool IsAnimatingPortal() const { return _isAnimatingPortal; }

 private:
  // Start: the level's Game, then each kind of actor with its events.
  void FindAdObject();
  void CreateGame();
  void SubscribeToHud();
  void SubscribeToGravityTapTutorialSensors();
  void SubscribeToGoal();
  void SubscribeToGameOverPanel();
  void SubscribeToBalls();
  void SubscribeToPortals();
  void SubscribeToButtons();
  TutorialType LaunchTutorialType() const;

  // Input.
  void _canvasBehaviour_DragFinished(engine::Component* sender, const DragEventArgs& args);
  void _canvasBehaviour_PointerDown();
  void _canvasBehaviour_ResetClicked();
  void GravityTapTutorialSensor_SensorHit();
  // Portals and buttons.
  void CameraBehaviour_UsePortalStarted(engine::Component* sender, const engine::EventArgs& args);
  void CameraBehaviour_UsePortalFinished();
  void Button_ButtonHit();
  // A restart calls back a journey under way: its exit would otherwise place the ball there after
  // the ball has gone back to its start.
  void CancelPortalJourneys();

  // Gravity, in the physics tick.
  void InvertGravity();

  // Goal and death, the ending wait, the panel's actions.
  void CameraBehaviour_GoalHit();
  void CameraBehaviour_BallDied();
  void HelperBall_BallDied();
  void PulseAtTheEnd(int milliseconds);
  void BeginEndingWait();
  bool StepEndingWait();
  void FinishEndingWait();
  void _gameOver_RestartClicked();
  void _gameOver_NextClicked();
  void _gameOver_WatchClicked();

  // The rest of the frame tick.
  bool HandleBackKey();
  void MoveCamera();
  // The view's turn; one that arrives hands a journey's ball to its exit.
  void UpdateRotation();
  void FrameForWindowShape();
  void DetectHorizontalIdle();

  void PlayCue(const engine::SoundClip& clip, float volumeScale);

  // Flow state.
  bool _isAnimatingPortal = false;                       // a same-side portal transfer or an exit emitting the ball
  PortalOrangeBehavior* _currentPortalOrange = nullptr;  // whose exit the view is turning to
  std::vector<ButtonBehaviour*> _allButtons;
  std::vector<PortalOrangeBehavior*> _allPortalsOrange;
  std::vector<PortalBlueBehaviour*> _allPortalsBlue;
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
  engine::SceneObject* _adObject = nullptr;  // the scene-persistent "adGameObject", or none
  AdBehaviour* _adBehaviour = nullptr;       // its ad controller
  float _ballHorizontalIdleTime = 0.0f;      // seconds
  engine::Vec3 _previusBallPosition{0.0f};
  float _resetHintHorizontalIdleTreshold = 8.0f;  // seconds

  CubeViewRotation _view;
  BestRunKeeper _runKeeper;
};
