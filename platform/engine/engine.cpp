#include "platform/engine/engine.h"

#include "platform/engine/engine_components.h"

#include "platform/engine/preferences_notice.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/component.h"
#include "platform/scene/scene.h"
#include "platform/system/backend.h"
#include "platform/system/clock.h"
#include "platform/system/log.h"
#include "platform/system/main_thread.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {
// A long stall (a breakpoint, a slow load) must not be caught up in a burst of physics steps.
constexpr double MaxFrameSeconds = 1.0 / 3.0;
}  // namespace

Engine::Engine(EngineSettings settings) : _settings(std::move(settings)), _files(*this, _registry, _settings.Assets) {
  RegisterEngineComponents(_registry);
  _prefs = _settings.DataFolder.empty() ? std::make_unique<PreferenceStore>()
                                        : std::make_unique<PreferenceStore>(_settings.DataFolder);
  Preferences::Use(_prefs.get());
  if (_settings.SimulatedFrameSeconds) {
    Clock::UseSimulatedTime();
  } else {
    Clock::UseRealTime();
  }
}

Engine::~Engine() {
  _scene.reset();
  _physics.reset();
  _prefs->FlushIfDirty();
  // A newer engine may have installed its own store already.
  if (&Preferences::Store() == _prefs.get()) Preferences::Use(nullptr);
}

bool Engine::LoadSceneNow(const std::string& sceneName, std::string& error) {
  auto scene = _files.Load(sceneName, error);
  if (!scene) return false;
  SwapIn(std::move(scene));
  return true;
}

bool Engine::LoadSceneFromJson(const std::string& sceneName, const nlohmann::json& document, std::string& error) {
  auto scene = _files.Build(sceneName, document, sceneName, error);
  if (!scene) return false;
  SwapIn(std::move(scene));
  return true;
}

void Engine::LoadScene(const std::string& sceneName) { _pendingLoads.push_back({sceneName, nullptr}); }

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(const std::string& sceneName) {
  auto operation = std::make_shared<SceneLoadOperation>();
  _pendingLoads.push_back({sceneName, operation});
  return operation;
}

void Engine::SwapIn(std::unique_ptr<Scene> scene) {
  // A world of its own for each scene; persistent objects coming over join it as they arrive.
  auto physics = std::make_unique<PhysicsWorld>();
  scene->UsePhysics(*physics);
  if (_scene) {
    _scene->FlushDestroyed();
    scene->AdoptRoots(_scene->TakePersistentRoots());
  }
  _scene = std::move(scene);      // the old scene and all it owns go here,
  _physics = std::move(physics);  // then the world its bodies lived in
  _accumulator = 0;
  _gameSpeed = 1.0;
  Trace::Emit("scene", {{"name", _scene->Name()}});
  _scene->AwakeAll();
  ShowPreferencesNoticeIfNeeded();
}

// The one place that tells the player their progress is not kept, whichever store failed. A file
// that cannot be read is told once per run. Write-outs that fail (a full or read-only disk, a
// browser's storage full or not answering) are told once a streak of failures, and that notice goes
// by itself when a write-out is kept again. Either follows the player from scene to scene until
// closed.
void Engine::ShowPreferencesNoticeIfNeeded() {
  if (!_scene) return;
  if (_prefs->IsMemoryOnly()) {
    if (_preferencesNoticeShown) return;
    _preferencesNoticeShown = true;
    PreferencesNotice::Open(*_scene, _files, PreferencesNotice::Reason::Unreadable);
    return;
  }
  if (_prefs->IsWriteFailing() == _writeNoticeOpen) return;
  _writeNoticeOpen = !_writeNoticeOpen;
  if (_writeNoticeOpen) {
    PreferencesNotice::Open(*_scene, _files, PreferencesNotice::Reason::WriteFailing);
  } else {
    PreferencesNotice::CloseIn(*_scene);
  }
}

void Engine::PerformPendingLoad() {
  if (_pendingLoads.empty()) return;
  // Several requests in one frame: each is carried out in turn, so the last good one stays.
  auto loads = std::move(_pendingLoads);
  _pendingLoads.clear();
  for (auto& load : loads) {
    std::string error;
    bool loaded = LoadSceneNow(load.sceneName, error);
    if (!loaded) Log::Error("cannot load scene \"" + load.sceneName + "\": " + error);
    if (load.operation) {
      load.operation->_done = loaded;
      load.operation->_failed = !loaded;
    }
  }
}

void Engine::RunPhysicsSteps() {
  const double step = _settings.FixedStep;
  // A hair of tolerance so that 3 frames of 1/150 s make exactly one step of 1/50 s.
  while (_accumulator >= step - 1e-9) {
    _accumulator -= step;
    _scene->StartPending();
    _inPhysicsStep = true;
    _scene->RunPhysicsTicks();
    ++_physicsSteps;
    Trace::SetCounters(_frames, _physicsSteps);
    _physics->Step(_settings.FixedStep);
    _inPhysicsStep = false;
  }
  _accumulator = std::max(0.0, _accumulator);
  _physics->InterpolateTransforms(static_cast<float>(_accumulator / step));
}

void Engine::SetHidden(bool hidden) {
  if (hidden) {
    _showAtNextFrame = false;
    if (_hidden) return;
    _hidden = true;
    Trace::Emit("hidden");
    _hiddenAt = Clock::FrameNow();  // the game's clock: time away at a slower speed is less of it
    // A phone may end a hidden app without a word: what was stored must be on disk now.
    _prefs->Save();
    return;
  }
  if (!_hidden) return;
  // Between frames (a page's visibility callback) it comes back at the start of the next frame,
  // once that frame's time is on the clock: that frame runs no physics step, so its time is time
  // away as well.
  if (!_inFrame) {
    _showAtNextFrame = true;
    return;
  }
  Show();
}

void Engine::Show() {
  _hidden = false;
  _showAtNextFrame = false;
  Trace::Emit("shown");
  TimeSpan away = Clock::FrameNow() - _hiddenAt;
  if (away.Ticks < 0) away = {};  // the local clock was set back meanwhile
  if (!_scene) return;
  for (auto* component : _scene->FindAll<Component>()) {
    if (component->IsActiveAndEnabled()) component->OnResumed(away);
  }
}

void Engine::RunFrame(double handSeconds) {
  // A watched run is lived again as it was played: its hand's frame lengths at its own game
  // speed, whatever the player's setting now, so every frame gets the very length it had.
  InputSource* playback = nullptr;
  if (_playbackInput) {
    if (_playbackNext < _playbackLengths.size()) {
      handSeconds = _playbackLengths[_playbackNext++];
      _gameSpeed = _playbackSpeed;
      playback = _playbackInput;
    } else {
      StopPlayback();
    }
  }
  _handTime.Ticks += TimeSpan::FromSeconds(handSeconds).Ticks;
  _frameHand = handSeconds;
  double elapsedSeconds = handSeconds * _gameSpeed;  // exact at speed 1

  ++_frames;
  Trace::SetCounters(_frames, _physicsSteps);
  double seconds = std::clamp(elapsedSeconds, 0.0, MaxFrameSeconds);
  Clock::AdvanceFrame(TimeSpan::FromSeconds(elapsedSeconds));
  _frameElapsed = elapsedSeconds;
  _frameSeconds = static_cast<float>(seconds);
  if (!_scene) return;
  _inFrame = true;
  struct LeaveFrame {
    bool& inFrame;
    ~LeaveFrame() { inFrame = false; }
  } leaveFrame{_inFrame};

  // Time spent hidden, and the frame that ends it, is no play time.
  _frozenFrame = _hidden;
  if (_showAtNextFrame) Show();
  if (!_frozenFrame) {
    _accumulator += seconds;
    RunPhysicsSteps();
  }

  MainThread::Pump();
  _input.BeginFrame();
  if (_backend) _backend->PollEvents(_input);
  // A source may remove itself (an overlay closing on the back key) while the list is walked.
  auto sources = _inputSources;
  for (auto* source : sources) {
    if (std::find(_inputSources.begin(), _inputSources.end(), source) != _inputSources.end()) {
      source->Deliver(_frames, _input);
    }
  }
  if (playback) {
    _input.DropPointerEvents();
    playback->Deliver(_frames, _input);
  }
  if (auto change = _input.HiddenChange()) SetHidden(*change);
  if (_hidden) return;
  _scene->StartPending();
  _ui.Process(*_scene, _input);

  _scene->RunFrameTicks();
  _scene->StepRoutines();
  _scene->FlushDestroyed();
  PerformPendingLoad();

  if (_backend) _backend->Render(*_scene);
  _prefs->FlushIfDirty();
  ShowPreferencesNoticeIfNeeded();
}

void Engine::PlayBack(std::vector<double> frameLengths, InputSource* input, double speed) {
  _playbackLengths = std::move(frameLengths);
  _playbackSpeed = speed;
  _playbackNext = 0;
  _playbackInput = _playbackLengths.empty() ? nullptr : input;
}

void Engine::StopPlayback() {
  _playbackLengths.clear();
  _playbackNext = 0;
  _playbackInput = nullptr;
}

void Engine::RunFrames(int count) {
  double seconds = _settings.SimulatedFrameSeconds.value_or(1.0 / 60.0);
  for (int i = 0; i < count; ++i) RunFrame(seconds);
}

Engine& EngineOf(const Scene& scene) {
  auto* engine = dynamic_cast<Engine*>(&scene.Frame());
  if (!engine) throw std::logic_error("scene \"" + scene.Name() + "\" is not run by an Engine");
  return *engine;
}

Engine& EngineOf(const Component& component) { return EngineOf(component.GetScene()); }

}  // namespace engine
