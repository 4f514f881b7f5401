#include "level/camera_behaviour.h"

#include "actors/ball_behaviour.h"
#include "actors/button_behaviour.h"
#include "actors/goal_behaviour.h"
#include "actors/gravity_tap_tutorial_sensor_behaviour.h"
#include "actors/portal_blue_behaviour.h"
#include "actors/portal_orange_behavior.h"
#include "core/app_settings.h"
#include "core/scene_names.h"
#include "level/canvas_behaviour.h"
#include "level/drag_event_args.h"
#include "level/haptic_cues.h"
#include "overlays/game_over_behaviour.h"
#include "overlays/tutorial_behaviour.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/system/application.h"
#include "platform/system/trace.h"
#include "platform/ui/text.h"
#include "services/ad_behaviour.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <utility>

using engine::Vec3;

namespace {

constexpr int TargetFrameRate = 60;
constexpr float EndingWaitSeconds = 1.0f;
// The launch push: force = swipe speed (px/ms) x mass x this, for one physics step.
constexpr float LaunchForcePerSpeed = 60.0f;
// An inversion brakes a ball moving against the new gravity by this factor of its vertical speed.
constexpr float GravityToggleBrake = 20.0f;
// Horizontal movement below this, world units per frame, counts as still.
constexpr float IdleDistance = 0.01f;

constexpr float VolumePortal = 0.9f;
constexpr float VolumeButton = 0.9f;
constexpr float VolumeGoal = 0.15f;
constexpr float VolumeGameOver = 0.4f;
constexpr float VolumeGravity = 0.04f;
constexpr float VolumeHelperBallDie = 0.3f;

}  // namespace

CameraBehaviour::CameraBehaviour() { engine::Application::SetTargetFrameRate(TargetFrameRate); }

namespace {
// The controller looks a partner's component up on the named object or below it.
template <class T>
bool Carries(const engine::SceneObject* object) {
  return object && object->GetComponentInChildren<T>(true);
}
}  // namespace

void CameraBehaviour::CheckBuilt(engine::SceneCheck& check) const {
  size_t controllers = GetScene().FindAll<CameraBehaviour>(true).size();
  check.Require("", controllers == 1,
                "a scene holds at most one level controller (CameraBehaviour), found " + std::to_string(controllers));
  if (Level == 0) return;  // a mechanism's test scene: no result to keep
  check.Require("", Object().ActiveInHierarchy(), "the level controller's object is inactive: the level never starts");
  check.Require("Ball", Ball->Name().rfind("Ball", 0) == 0,
                "the main ball's name must begin with \"Ball\" (the sensors go by it)");
  check.Require("Ball", Ball->ActiveInHierarchy(), "names an inactive ball: the level cannot be played");
  check.Require("GameOverCanvas", Carries<GameOverBehaviour>(GameOverCanvas),
                "must name the game-over canvas with its GameOverBehaviour (without it no result is kept)");
  check.Require("Goal", Goal && Goal->GetComponent<GoalBehaviour>(),
                "must name the goal box (a level without one cannot be won)");
  check.Require("Goal", !Goal || Goal->ActiveInHierarchy(), "names an inactive goal box: the level cannot be won");
  auto* hud = Canvas ? Canvas->GetComponentInChildren<CanvasBehaviour>(true) : nullptr;
  check.Require("Canvas", hud, "must name the HUD canvas with its CanvasBehaviour (without it there is no input)");
  check.Require("Canvas", Carries<TutorialBehaviour>(hud->Tutorial),
                "the HUD's Tutorial must carry a TutorialBehaviour");
  check.Require("TutorialLevel", !TutorialLevel || !GetScene().FindAll<GravityTapTutorialSensorBehaviour>(true).empty(),
                "a tutorial level needs a gravity-tap sensor, or no tap is ever allowed");
}

void CameraBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("Ball", Ball, engine::Require<BallBehaviour, engine::RigidBody>());
  f.Field("Goal", Goal);
  f.Field("Canvas", Canvas);
  f.Field("GameOverCanvas", GameOverCanvas);
  f.Field("SwipeLeftTutorial", SwipeLeftTutorial);
  f.Field("TutorialLevel", TutorialLevel);
  f.Field("AudioEnabled", AudioEnabled);
  f.Field("AudioPortal", AudioPortal);
  f.Field("AudioButton", AudioButton);
  f.Field("AudioButtonDouble", AudioButtonDouble);
  f.Field("AudioGoal", AudioGoal);
  f.Field("AudioGameOver", AudioGameOver);
  f.Field("AudioGravity", AudioGravity);
  f.Field("AudioHelperBallDie", AudioHelperBallDie);
  f.Field("DebugText", DebugText);
  f.Field("Level", Level);
  f.Check("Level", Level >= 0 && Level <= Game::LevelCount,
          "a level number from 1 to 48, or 0 for a scene that is no level");
  f.Field("TargetGravity", TargetGravity);
  // A level scores against its targets: 0 would give no score, a negative one a score above 1500.
  f.Check("TargetGravity", Level > 0 ? TargetGravity >= 1 : TargetGravity >= 0, "at least 1 in a level (0 elsewhere)");
  f.Field("TargetSeconds", TargetSeconds);
  f.Check("TargetSeconds", Level > 0 ? TargetSeconds >= 1 : TargetSeconds >= 0, "at least 1 in a level (0 elsewhere)");
  f.Field("Light", Light);
  f.Field("LightAngleX", LightAngleX);
  f.Handler("ToggleGravity", [this] { ToggleGravity(); });
  f.Handler("Reset", [this] { Reset(); });
  f.Handler("AddForce", [this] { AddForce(); });
  f.Handler("RotateToRight", [this] { _view.RotateTo(CubeSide::Right); });
  f.Handler("RotateToLeft", [this] { _view.RotateTo(CubeSide::Left); });
  f.Handler("RotateToFront", [this] { _view.RotateTo(CubeSide::Front); });
  f.Handler("RotateToBack", [this] { _view.RotateTo(CubeSide::Back); });
}

// ---- Start -------------------------------------------------------------------------------------

void CameraBehaviour::Awake() { engine::EngineOf(*this).SetGameSpeed(AppSettings::GameSpeedPercent() / 100.0); }

void CameraBehaviour::Start() {
  FindAdObject();
  _audioSource = Object().GetComponent<engine::AudioSource>();
  CreateGame();
  _view.Attach(GetTransform(), Light ? &Light->GetTransform() : nullptr, LightAngleX);
  _view.SetReduceMotion(AppSettings::ReduceMotion(), Object().GetComponent<engine::Camera>());
  _ballRigidBody = Ball->GetComponent<engine::RigidBody>();
  SubscribeToPortals();
  SubscribeToButtons();
  SubscribeToHud();
  SubscribeToGoal();
  SubscribeToGameOverPanel();
  SubscribeToBalls();
  if (TutorialLevel) _isGravityToggleDisabledForTutorial = true;
  _runKeeper.Begin(engine::EngineOf(*this), GetScene(), Level);
  // Gravity is process-wide and may still point up from an earlier level: the first physics step
  // turns it down and counts that as an inversion.
  if (engine::PhysicsWorld::Gravity().y > 0) _doGravityToggle = true;
  engine::Trace::Emit("level-start",
                      {{"level", Level}, {"targetGravity", TargetGravity}, {"targetSeconds", TargetSeconds}});
}

// The ad object survives scene changes; a level started without the menus has none.
void CameraBehaviour::FindAdObject() {
  _adObject = GetScene().Find(AdBehaviour::ObjectName);
  _adBehaviour = _adObject ? _adObject->GetComponent<AdBehaviour>() : nullptr;
  if (_adBehaviour) _adBehaviour->HideBanner();
}

void CameraBehaviour::CreateGame() {
  _game.Level = Level;
  _game.TargetGravity = TargetGravity;
  _game.TargetTimeSeconds = TargetSeconds;
  _game.GravityCount = 0;
  _game.IsStarting = true;
  _game.IsPlaying = false;
  _game.Died = false;
  _game.SpeedPercent = static_cast<int>(std::lround(engine::EngineOf(*this).GameSpeed() * 100.0));
  Game::SetGlobalSelectedStageForLevel(Level);
}

void CameraBehaviour::SubscribeToHud() {
  if (!Canvas) return;
  _canvasBehaviour = Canvas->GetComponentInChildren<CanvasBehaviour>();
  if (!_canvasBehaviour) return;
  _canvasBehaviour->DragFinished.Subscribe(this, &CameraBehaviour::_canvasBehaviour_DragFinished);
  _canvasBehaviour->PointerDown.Subscribe(this, &CameraBehaviour::_canvasBehaviour_PointerDown);
  _canvasBehaviour->ResetClicked.Subscribe(this, &CameraBehaviour::_canvasBehaviour_ResetClicked);
  _canvasBehaviour->SetLevel(Level);
  _tutorial =
      _canvasBehaviour->Tutorial ? _canvasBehaviour->Tutorial->GetComponentInChildren<TutorialBehaviour>() : nullptr;
  if (_tutorial) _tutorial->StartTutorial(LaunchTutorialType());
  if (TutorialLevel) SubscribeToGravityTapTutorialSensors();
}

void CameraBehaviour::SubscribeToGravityTapTutorialSensors() {
  for (auto* sensor : GetScene().FindAll<GravityTapTutorialSensorBehaviour>()) {
    sensor->SensorHit.Subscribe(this, &CameraBehaviour::GravityTapTutorialSensor_SensorHit);
  }
}

void CameraBehaviour::SubscribeToGoal() {
  if (!Goal) return;
  if (auto* goal = Goal->GetComponent<GoalBehaviour>())
    goal->GoalHit.Subscribe(this, &CameraBehaviour::CameraBehaviour_GoalHit);
}

void CameraBehaviour::SubscribeToGameOverPanel() {
  _gameOver = GameOverCanvas ? GameOverCanvas->GetComponentInChildren<GameOverBehaviour>() : nullptr;
  if (!_gameOver) return;
  _gameOver->RestartClicked.Subscribe(this, &CameraBehaviour::_gameOver_RestartClicked);
  _gameOver->NextClicked.Subscribe(this, &CameraBehaviour::_gameOver_NextClicked);
  _gameOver->WatchClicked.Subscribe(this, &CameraBehaviour::_gameOver_WatchClicked);
}

void CameraBehaviour::SubscribeToBalls() {
  Ball->GetComponent<BallBehaviour>()->BallDied.Subscribe(this, &CameraBehaviour::CameraBehaviour_BallDied);
  _ballHelperRigidBody.clear();
  for (auto* ball : GetScene().FindAll<BallBehaviour>()) {
    if (!ball->IsHelperBall) continue;
    ball->BallDied.Subscribe(this, &CameraBehaviour::HelperBall_BallDied);
    if (auto* body = ball->Object().GetComponent<engine::RigidBody>()) _ballHelperRigidBody.push_back(body);
  }
}

void CameraBehaviour::SubscribeToPortals() {
  _allPortalsBlue = GetScene().FindAll<PortalBlueBehaviour>();
  for (auto* exit : _allPortalsBlue)
    exit->UsePortalFinished.Subscribe(this, &CameraBehaviour::CameraBehaviour_UsePortalFinished);
  _allPortalsOrange = GetScene().FindAll<PortalOrangeBehavior>();
  for (auto* entrance : _allPortalsOrange) {
    entrance->UsePortalStarted.Subscribe(this, &CameraBehaviour::CameraBehaviour_UsePortalStarted);
  }
}

void CameraBehaviour::SubscribeToButtons() {
  _allButtons = GetScene().FindAll<ButtonBehaviour>();
  for (auto* button : _allButtons) button->ButtonHit.Subscribe(this, &CameraBehaviour::Button_ButtonHit);
}

TutorialType CameraBehaviour::LaunchTutorialType() const {
  return SwipeLeftTutorial ? TutorialType::SwipeLeftStart : TutorialType::SwipeRightStart;
}

// ---- Launch swipe and taps ---------------------------------------------------------------------

void CameraBehaviour::_canvasBehaviour_DragFinished(engine::Component*, const DragEventArgs& args) {
  if (!_game.IsStarting) return;
  if (_tutorial) _tutorial->StopTutorial();
  double speed = args.DurationMilliseconds > 0.0 ? args.Distance / args.DurationMilliseconds : 0.0;  // px/ms
  float mass = _ballRigidBody->GetMass();
  // The screen direction is the world direction: an upward swipe pushes the ball up.
  float perSpeedX = mass * LaunchForcePerSpeed * args.DirectionNormalized.x;
  float perSpeedY = mass * LaunchForcePerSpeed * args.DirectionNormalized.y;
  Vec3 force(static_cast<float>(speed * perSpeedX), static_cast<float>(speed * perSpeedY), 0.0f);
  _ballRigidBody->AddForce(force, engine::ForceMode::Force);
  _game.StartPlaying();
  _runKeeper.Launch();
  if (_canvasBehaviour) _canvasBehaviour->DragDisabled = true;
  if (_adBehaviour) _adBehaviour->HideBanner();
  engine::Trace::Emit("launch", {{"speed", speed}, {"x", force.x}, {"y", force.y}});
}

void CameraBehaviour::_canvasBehaviour_PointerDown() {
  if (_game.IsPlaying) ToggleGravity();
}

void CameraBehaviour::_canvasBehaviour_ResetClicked() {
  if (!_isGameEnding) Reset();
}

void CameraBehaviour::GravityTapTutorialSensor_SensorHit() {
  if (_tutorial) _tutorial->StartTutorial(TutorialType::TapInvertGravity);
  _isGravityToggleDisabledForTutorial = false;
}

// ---- Gravity -----------------------------------------------------------------------------------

void CameraBehaviour::ToggleGravity() {
  if (TutorialLevel && _isGravityToggleDisabledForTutorial) return;
  _doGravityToggle = true;
  PlayCue(AudioGravity, VolumeGravity);
  if (TutorialLevel) {
    if (_tutorial) _tutorial->StopTutorial();
    // Each gravity-tap sensor hit allows exactly one inversion.
    _isGravityToggleDisabledForTutorial = true;
  }
}

void CameraBehaviour::PhysicsTick() {
  if (_doGravityToggle) InvertGravity();
}

void CameraBehaviour::InvertGravity() {
  _game.GravityCount += 1;
  Vec3 gravity = engine::PhysicsWorld::Gravity();
  Vec3 inverted(0.0f, -gravity.y, 0.0f);
  engine::PhysicsWorld::SetGravity(inverted);
  ApplyGravityToggleBallForce(*_ballRigidBody);
  for (auto* helper : _ballHelperRigidBody) ApplyGravityToggleBallForce(*helper);
  if (_canvasBehaviour) {
    if (inverted.y > 0) {
      _canvasBehaviour->SetGravityUp();
    } else {
      _canvasBehaviour->SetGravityDown();
    }
  }
  _doGravityToggle = false;
  engine::Trace::Emit("gravity-inverted", {{"GravityCount", _game.GravityCount}, {"y", inverted.y}});
}

void CameraBehaviour::ApplyGravityToggleBallForce(engine::RigidBody& body) {
  float vy = body.Velocity().y;
  float gy = engine::PhysicsWorld::Gravity().y;
  bool againstGravity = (vy < 0 && gy > 0) || (vy > 0 && gy < 0);
  if (!againstGravity) return;
  // Over one step of dt this changes the vertical speed by -20 vy dt on top of gravity.
  body.AddForce(Vec3(0.0f, -GravityToggleBrake * body.GetMass() * vy, 0.0f), engine::ForceMode::Force);
}

void CameraBehaviour::AddForce() { _ballRigidBody->AddTorque(Vec3(-0.05f, 0.0f, 0.0f), engine::ForceMode::Impulse); }

// ---- Goal, death and the ending wait -----------------------------------------------------------

void CameraBehaviour::CameraBehaviour_GoalHit() {
  PlayCue(AudioGoal, VolumeGoal);
  PulseAtTheEnd(HapticCues::GoalMilliseconds);
  BeginEndingWait();
  _game.Died = false;
}

void CameraBehaviour::CameraBehaviour_BallDied() {
  PlayCue(AudioGameOver, VolumeGameOver);
  PulseAtTheEnd(HapticCues::DeathMilliseconds);
  BeginEndingWait();
  if (_adBehaviour) _adBehaviour->ShowWithReload();
  _game.Died = true;
}

void CameraBehaviour::HelperBall_BallDied() { PlayCue(AudioHelperBallDie, VolumeHelperBallDie); }

// Every goal or death restarts the wait, also one that arrives while it runs or the panel is
// open; EndPlaying keeps the first end time, so a repeated goal scores the same.
// Once an attempt: the goal reports every entry of the ball, and a ball may die in the goal.
void CameraBehaviour::PulseAtTheEnd(int milliseconds) {
  if (!_isGameEnding) HapticCues::Pulse(milliseconds);
}

void CameraBehaviour::BeginEndingWait() {
  _isGameEnding = true;
  _gameEndingWaitTime = EndingWaitSeconds;
  _game.EndPlaying();
}

// True while the wait runs and in the frame it ends: nothing else happens in those frames.
bool CameraBehaviour::StepEndingWait() {
  if (!_isGameEnding) return false;
  _gameEndingWaitTime -= DeltaTime();
  if (_gameEndingWaitTime > 0) return true;
  FinishEndingWait();
  return true;
}

void CameraBehaviour::FinishEndingWait() {
  _isGameEnding = false;
  _gameEndingWaitTime = 0.0f;
  if (!_game.Died) {
    engine::Trace::Emit("show-game-over", {{"level", Level}, {"gravityCount", _game.GravityCount}});
    if (_gameOver) {
      _runKeeper.KeepIfNewBest(_game);
      _gameOver->ShowGameOver(_game);
    }
    _runKeeper.EndWatch();
    if (_gameOver) _runKeeper.OfferWatch(*_gameOver);
  } else {
    Reset();
  }
}

void CameraBehaviour::_gameOver_WatchClicked() { _runKeeper.Watch(*_gameOver); }

void CameraBehaviour::_gameOver_RestartClicked() {
  Reset();
  _gameOver->CloseGameOver();
}

void CameraBehaviour::_gameOver_NextClicked() {
  if (!_canvasBehaviour) return;
  _gameOver->CloseGameOver();
  const std::string next = SceneNames::Level(Level + 1);
  // The last level's panel has no next button; should a next scene's file be missing all the same
  // (a damaged installation), the level screen stands in for it rather than a load that fails.
  _canvasBehaviour->LoadNextScene(engine::EngineOf(*this).Files().Exists(next) ? next : SceneNames::LevelSelect);
}

// ---- Restart -----------------------------------------------------------------------------------

void CameraBehaviour::Reset() {
  if (engine::PhysicsWorld::Gravity().y > 0) _doGravityToggle = true;
  _view.RotateToFrontForReset();
  CancelPortalJourneys();
  _runKeeper.Restart();

  Ball->GetComponent<BallBehaviour>()->Reset();
  for (auto* ball : GetScene().FindAll<BallBehaviour>()) {
    if (ball->IsHelperBall) ball->Reset();
  }

  _game.GravityCount = 0;
  _game.IsStarting = true;
  _game.IsPlaying = false;
  _game.Died = false;

  if (_canvasBehaviour) {
    _canvasBehaviour->StopResetHint();
    _canvasBehaviour->SetGravityDown();
    _canvasBehaviour->DragDisabled = false;
    if (_tutorial) _tutorial->StartTutorial(LaunchTutorialType());
  }
  for (auto* button : _allButtons) button->Reset();
  if (TutorialLevel) _isGravityToggleDisabledForTutorial = true;
  engine::Trace::Emit("level-reset", {{"level", Level}});
}

// ---- Portals and buttons -----------------------------------------------------------------------

// Across sides the view turns to the exit's side first; the exit emits the ball when the turn has
// arrived (UpdateRotation). On one side the camera just holds still meanwhile.
void CameraBehaviour::CameraBehaviour_UsePortalStarted(engine::Component* sender, const engine::EventArgs&) {
  PlayCue(AudioPortal, VolumePortal);
  auto* entrance = static_cast<PortalOrangeBehavior*>(sender);
  if (entrance->IsBlueOnOtherSide() && entrance->GetPortalBlue()) {
    _currentPortalOrange = entrance;
    _view.RotateTo(entrance->GetPortalBlue()->CubeSide);
  } else {
    _isAnimatingPortal = true;
  }
}

void CameraBehaviour::CameraBehaviour_UsePortalFinished() {
  PlayCue(AudioPortal, VolumePortal);
  _isAnimatingPortal = false;
  _view.StartAnimateCameraToBall();
}

void CameraBehaviour::Button_ButtonHit() { PlayCue(AudioButton, VolumeButton); }

void CameraBehaviour::CancelPortalJourneys() {
  for (auto* entrance : _allPortalsOrange) entrance->CancelJourney();
  for (auto* exit : _allPortalsBlue) exit->CancelJourney();
  _isAnimatingPortal = false;
  _currentPortalOrange = nullptr;
}

// ---- Frame tick --------------------------------------------------------------------------------

void CameraBehaviour::FrameTick() {
  _runKeeper.FrameTick(Ball->GetTransform());
  if (StepEndingWait()) return;
  if (HandleBackKey()) return;
  MoveCamera();
  DetectHorizontalIdle();
}

void CameraBehaviour::OnResumed(engine::TimeSpan away) { _game.LeaveOut(away); }

bool CameraBehaviour::HandleBackKey() {
  if (!engine::EngineOf(*this).GetInput().BackKeyDown()) return false;
  if (_gameOver && _gameOver->IsOpen()) {
    Reset();
    _gameOver->CloseGameOver();
    return true;
  }
  if (Level > 0) {
    engine::EngineOf(*this).LoadScene(SceneNames::LevelSelect);
    return true;
  }
  return false;
}

// The light, the turn and the glide advance; with none of them (nor a portal transfer) running
// the camera follows the ball.
void CameraBehaviour::MoveCamera() {
  FrameForWindowShape();
  _view.UpdateLight(DeltaTime());
  UpdateRotation();
  _view.UpdateCameraToBall(DeltaTime(), Ball->GetTransform().Position());
  if (!_view.IsRotating() && !_isAnimatingPortal && !_view.IsAnimatingCameraToBall()) {
    _view.PlaceCameraAtFollowPose(Ball->GetTransform().Position());
  }
  _view.ShowView();
}

// A window wider than tall frames the whole face; the faded faces are measured from the face
// framed, wherever the camera stands.
void CameraBehaviour::FrameForWindowShape() {
  engine::Vec2 canvas = engine::EngineOf(*this).Canvas().CanvasSize;
  _view.SetWideWindow(canvas.x > canvas.y);
  if (auto* camera = Object().GetComponent<engine::Camera>()) camera->FitDistance = _view.FramedFaceDistance();
}

// Height is ignored, so a ball bouncing straight up and down counts as still.
void CameraBehaviour::DetectHorizontalIdle() {
  if (!_game.IsPlaying || !_canvasBehaviour) return;
  Vec3 p = _ballRigidBody->Position();
  if (std::fabs(p.x - _previusBallPosition.x) < IdleDistance &&
      std::fabs(p.z - _previusBallPosition.z) < IdleDistance) {
    _ballHorizontalIdleTime += DeltaTime();
    if (_ballHorizontalIdleTime > _resetHintHorizontalIdleTreshold) _canvasBehaviour->StartResetHint();
  } else {
    _canvasBehaviour->StopResetHint();
    _ballHorizontalIdleTime = 0.0f;
  }
  _previusBallPosition = p;
}

void CameraBehaviour::PlayCue(const engine::SoundClip& clip, float volumeScale) {
  if (!AudioEnabled || !_audioSource) return;
  _audioSource->PlayOneShot(clip, volumeScale);
}

// ---- The view ----------------------------------------------------------------------------------

void CameraBehaviour::UpdateRotation() {
  bool portalTurnArrived = _view.UpdateRotation(DeltaTime());
  // A reset turn never reports arriving: the exit of an earlier portal turn stays quiet.
  // Only the journey's own turn hands the ball on, once: a later turn (a scene's RotateTo) is none.
  if (portalTurnArrived && _currentPortalOrange) {
    _isAnimatingPortal = true;
    std::exchange(_currentPortalOrange, nullptr)->UsePortalBlue();
  }
}
