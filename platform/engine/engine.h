#pragma once
#include "platform/engine/scene_file.h"
#include "platform/input/input.h"
#include "platform/scene/canvas_metrics.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/frame_context.h"
#include "platform/system/clock.h"
#include "platform/system/preferences.h"
#include "platform/ui/ui_event_system.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Backend;
class Component;
class PhysicsWorld;
class Scene;

struct EngineSettings {
  std::filesystem::path Assets = QUILLMERE_DEFAULT_ASSETS;
  // Folder of prefs.json and other saved data; empty keeps preferences in memory (tests).
  std::filesystem::path DataFolder;
  float FixedStep = 0.02f;  // seconds per physics step
  // A simulated clock advancing exactly this many seconds per frame; none: real time.
  std::optional<double> SimulatedFrameSeconds;
};

// A scene load requested in the background; done once the new scene has replaced the old one.
class SceneLoadOperation {
 public:
  bool IsDone() const { return _done; }
  bool Failed() const { return _failed; }

 private:
  friend class Engine;
  bool _done = false;
  bool _failed = false;
};

// The engine: the current scene, its loop, time, input and preferences.
//
// A frame runs zero or more fixed physics steps from an accumulator (in each: physics ticks, one
// physics step, its contact and trigger notifications), then the platform callbacks that came
// due, the input with its UI events, the frame tick, the frame-stepped routines, destruction of
// what was destroyed, a requested scene change, rendering and the preference flush.
//
// Each scene it runs is built with the engine as its frame context and handed a physics world of
// its own, which the engine keeps beside it: made before the scene, gone after it.
class Engine final : public BackendHost {
 public:
  explicit Engine(EngineSettings settings);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  ComponentRegistry& Registry() { return _registry; }
  const SceneFile& Files() const { return _files; }
  const EngineSettings& Settings() const { return _settings; }
  PreferenceStore& Prefs() { return *_prefs; }
  Input& GetInput() override { return _input; }
  void SetBackend(Backend* backend) { _backend = backend; }
  Backend* GetBackend() const override { return _backend; }
  void AddInputSource(InputSource* source) { _inputSources.push_back(source); }
  void RemoveInputSource(InputSource* source) { std::erase(_inputSources, source); }
  // How the UI canvas maps onto the screen: the reference size headless, the window's otherwise
  // (the backend sets it when the window opens or changes size).
  const CanvasMetrics& Canvas() const override { return _canvas; }
  // Whether sound may play at all: the game's own sound setting, asked at every play. Without a
  // gate sound is on.
  void SetSoundGate(std::function<bool()> soundOn) { _soundGate = std::move(soundOn); }
  bool SoundOn() const override { return !_soundGate || _soundGate(); }
  void SetCanvasMetrics(const CanvasMetrics& metrics) override { _canvas = metrics; }

  // Replaces the current scene now; false and `error` when the file is bad (nothing changes).
  bool LoadSceneNow(const std::string& sceneName, std::string& error);
  // Replaces the current scene at the end of this frame. A bad or unknown scene is logged as an
  // error and the current scene stays.
  void LoadScene(const std::string& sceneName);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& sceneName);
  // For tests and tools: a scene built from a JSON document in memory.
  bool LoadSceneFromJson(const std::string& sceneName, const nlohmann::json& document, std::string& error);

  Scene* CurrentScene() const override { return _scene.get(); }

  // Advances by one frame that took `handSeconds` of the player's time: the game lives through
  // that times the game speed (clamped to 1/3 s for the physics).
  void RunFrame(double handSeconds);
  // Runs frames with the simulated frame length (or 1/60 s).
  void RunFrames(int count);

  // A kept run watched frame for frame: the next frames are given `frameLengths` (the hand's
  // seconds, FrameHandSeconds) in turn instead of the lengths they are run with, at the game
  // speed `speed` the run was played at, and their pointer events come from `input` alone (the
  // window's and other sources' are dropped; their back key and hiding still count). It ends
  // after the last length, or at StopPlayback. The source is not owned; it must outlive the
  // playback.
  void PlayBack(std::vector<double> frameLengths, InputSource* input, double speed = 1.0);
  void StopPlayback();
  bool IsPlayingBack() const { return _playbackInput != nullptr; }

  // The game went to the background (hidden true) or came back. Going away writes out the
  // preferences at once and freezes the scene: no physics steps, ticks, routines or rendering
  // until it is shown again. Coming back tells the components how long it was away (so an
  // attempt's clock can leave that time out); the frame it comes back in runs no physics step,
  // since the time away is no play time. Backends and input sources report it through the
  // frame's input; a page's visibility callback may call it between frames.
  void SetHidden(bool hidden);
  bool IsHidden() const { return _hidden; }
  // This frame began hidden or just after coming back, and so ran no physics step.
  bool FrameIsFrozen() const { return _frozenFrame; }

  float DeltaTime() const override { return _inPhysicsStep ? _settings.FixedStep : _frameSeconds; }
  float FixedDeltaTime() const override { return _settings.FixedStep; }
  long FrameCount() const override { return _frames; }
  // The game time this frame lived through, before clamping.
  double FrameElapsedSeconds() const { return _frameElapsed; }
  // The length this frame was run with, in the player's time (before the game speed): what a run
  // played again at the same speed must be given.
  double FrameHandSeconds() const { return _frameHand; }
  long PhysicsStepCount() const { return _physicsSteps; }

  // How fast the game runs against the player's time, 1 by default: below 1 the clock, the physics,
  // the frame ticks and everything timed by them (sounds, fades) run slower. Each scene starts at
  // 1; a level sets the player's speed when it wakes.
  void SetGameSpeed(double speed) { _gameSpeed = speed; }
  double GameSpeed() const override { return _gameSpeed; }
  // The frames' lengths as the player lived them, summed since the engine started: what a gesture
  // is measured in, so a swipe means the same at every game speed.
  TimeSpan HandTime() const override { return _handTime; }

 private:
  void SwapIn(std::unique_ptr<Scene> scene);
  void ShowPreferencesNoticeIfNeeded();
  void RunPhysicsSteps();
  void PerformPendingLoad();
  void Show();

  EngineSettings _settings;
  ComponentRegistry _registry;
  SceneFile _files;
  std::unique_ptr<PreferenceStore> _prefs;
  Input _input;
  CanvasMetrics _canvas = CanvasMetrics::Reference();
  UiEventSystem _ui;
  Backend* _backend = nullptr;
  std::function<bool()> _soundGate;
  std::vector<InputSource*> _inputSources;
  // The current scene's world, declared before it so that it goes after the scene.
  std::unique_ptr<PhysicsWorld> _physics;
  std::unique_ptr<Scene> _scene;

  struct PendingLoad {
    std::string sceneName;
    std::shared_ptr<SceneLoadOperation> operation;
  };
  std::vector<PendingLoad> _pendingLoads;

  double _accumulator = 0;
  float _frameSeconds = 0;
  double _frameElapsed = 0;
  double _frameHand = 0;
  std::vector<double> _playbackLengths;
  size_t _playbackNext = 0;
  InputSource* _playbackInput = nullptr;
  double _playbackSpeed = 1.0;
  bool _inPhysicsStep = false;
  bool _preferencesNoticeShown = false;
  bool _writeNoticeOpen = false;
  bool _inFrame = false;
  bool _hidden = false;
  bool _showAtNextFrame = false;
  bool _frozenFrame = false;
  LocalTime _hiddenAt;
  long _frames = 0;
  long _physicsSteps = 0;
  double _gameSpeed = 1.0;
  TimeSpan _handTime;
};

// The engine running a component's scene, for the game's code above the engine. A scene run by
// something else (a tool's own frame context) is a programming error: std::logic_error.
Engine& EngineOf(const Component& component);
Engine& EngineOf(const Scene& scene);

}  // namespace engine
