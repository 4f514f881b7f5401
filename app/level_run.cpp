/*
 * Plays a level from a replay's text on a headless engine and reports how the run ended. RunLevel
 * resets the process-wide state, builds the engine, loads the replay and then the scene, and runs
 * frames while reading the captured trace, until the ball dies, an attempt is traced or the frames
 * run out. Gravity, settings and trace are shared by the whole process, so runs must follow one
 * another and not overlap.
 */
#include "app/level_run.h"

#include "app/game_components.h"
#include "core/app_settings.h"
#include "core/best_run.h"
#include "core/game.h"
#include "core/scene_names.h"
#include "level/camera_behaviour.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/replay/replay.h"
#include "platform/runtime/platform_services.h"
#include "platform/scene/scene.h"
#include "platform/system/backend.h"
#include "platform/system/process_state.h"
#include "platform/system/trace.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

std::filesystem::path ReferenceReplayPath(const std::filesystem::path& assets, int level) {
  return assets / "replays" / ("Level" + std::to_string(level) + ".json");
}

// On false, text is left as it was; an empty file counts as read and gives an empty text.
bool ReadTextFile(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

namespace {

// Sets only the message, so a new LevelRunResult must start out as Failed, the outcome callers
// test for.
LevelRunResult Failure(std::string error) {
  LevelRunResult result;
  result.Error = std::move(error);
  return result;
}

}  // namespace

LevelRunResult RunLevel(const LevelRunSettings& settings, int level, const std::string& replayText,
                        const std::string& replayName) {
  // Gravity, the clock, the first-drag flag... outlive engines; every run starts from the same state.
  engine::ProcessState::Reset();
  // The first-drag flag and gravity have to be set after the reset, which would otherwise undo
  // them.
  Game::GlobalIsFirstDrag = !settings.FirstDragSpent;
  if (settings.GravityUp) engine::PhysicsWorld::SetGravity(-engine::PhysicsWorld::Gravity());

  engine::EngineSettings engineSettings;
  engineSettings.Assets = settings.Assets;
  engineSettings.SimulatedFrameSeconds =
      settings.FrameLengths.empty() ? settings.FrameSeconds : settings.FrameLengths.front();
  engine::Engine engine(engineSettings);
  engine::RegisterPlatformComponents(engine.Registry());
  RegisterGameComponents(engine.Registry());
  engine::HeadlessBackend backend;
  engine.SetBackend(&backend);
  backend.Attach(engine);
  engine.SetCanvasMetrics(engine::CanvasMetrics::ForWindow({settings.CanvasWidth, settings.CanvasHeight}));
  // Locals are destroyed in reverse order, so the backend goes before the engine. This guard,
  // declared after both, detaches it first on every way out, and the engine is not left pointing
  // at a dead backend.
  struct DetachBackend {
    engine::Engine& engine;
    ~DetachBackend() { engine.SetBackend(nullptr); }
  } detachBackend{engine};

  std::string error;
  auto replay = engine::ReplayInputSource::Parse(replayText, replayName, engine, error);
  if (!replay) return Failure(error);
  engine.AddInputSource(replay.get());
  AppSettings::SetGameSpeedPercent(settings.SpeedPercent);
  if (!engine.LoadSceneNow(SceneNames::Level(level), error)) return Failure(error);
  auto* controller = engine.CurrentScene()->FindFirst<CameraBehaviour>(true);
  if (!controller) return Failure(SceneNames::Level(level) + ": no level controller (CameraBehaviour)");

  // The run is read from the game's own trace lines, as any tool outside the game would read it.
  engine::Trace::ClearCaptured();
  // Capture starts after the scene has loaded, so the loop sees only what its own frames trace.
  engine::Trace::Capture(true);
  // A guard is needed because a replay that fails midway returns from inside the loop.
  struct StopCapture {
    ~StopCapture() {
      engine::Trace::Capture(false);
      engine::Trace::ClearCaptured();
    }
  } stopCapture;

  // Every body the scene holds, moving or not: a change that moves any of them shows.
  struct StopBodyTrace {
    ~StopBodyTrace() { engine::Trace::TraceBodies({}); }
  } stopBodyTrace;
  if (settings.DigestBodies) {
    std::vector<std::string> names;
    for (auto* body : engine.CurrentScene()->FindAll<engine::RigidBody>(true)) names.push_back(body->Object().Name());
    engine::Trace::TraceBodies(std::move(names));
  }
  // A 64-bit FNV-1a hash over the bytes of the body lines. It depends on their order, and changing
  // either constant makes digests incomparable with earlier ones.
  uint64_t digest = 14695981039346656037ull;
  long bodyLines = 0;

  LevelRunResult result;
  result.TargetSeconds = controller->TargetSeconds;
  result.TargetGravity = controller->TargetGravity;
  // This outcome stands unless a trace line ends the run.
  result.Result = LevelRunResult::Outcome::TimedOut;
  // The time limit is in game seconds: frames of 1/60 s at 60 percent advance the game by 0.01 s,
  // so a limit of 20 s takes about 2000 frames.
  const double gameFrameSeconds = settings.FrameSeconds * AppSettings::GameSpeedPercent() / 100.0;
  const bool keptFrames = !settings.FrameLengths.empty();
  // Kept frame lengths fix the number of frames themselves, and the time limit is then ignored.
  const long frameLimit = keptFrames ? static_cast<long>(settings.FrameLengths.size())
                                     : static_cast<long>(std::ceil(settings.TimeLimitSeconds / gameFrameSeconds));
  long launchFrame = -1;
  int inversions = 0;
  for (long frame = 0; frame < frameLimit; ++frame) {
    engine.RunFrame(keptFrames ? settings.FrameLengths[static_cast<size_t>(frame)] : settings.FrameSeconds);
    if (replay->Failed(error)) return Failure(error);
    bool ended = false;
    for (const nlohmann::json& line : engine::Trace::Lines()) {
      std::string event = line.value("event", "");
      if (event == "body") {
        for (char c : line.dump()) digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        ++bodyLines;
        continue;
      }
      // Only the first launch starts the clock for a death: launched at frame 60 and dead at 240
      // makes 3 s at 1/60 s a frame.
      if (event == "launch" && launchFrame < 0) launchFrame = line.value("frame", 0L);
      // The line carries a running total, so the latest value replaces the earlier one.
      if (event == "gravity-inverted") inversions = line.value("GravityCount", inversions);
      // The death of a ball other than the controller's does not end the run.
      if (event == "ball-died" && line.value("ball", "") == controller->Ball->Name()) {
        result.Result = LevelRunResult::Outcome::Died;
        result.Seconds = static_cast<double>(line.value("frame", 0L) - launchFrame) * gameFrameSeconds;
        result.Inversions = inversions;
        ended = true;
      }
      // An end does not stop the reading of this frame's lines, so the digest covers the whole
      // frame; if it holds both a death and an attempt, the later line decides.
      if (event == "attempt") {
        result.Result = LevelRunResult::Outcome::Goal;
        result.Seconds = line.value("timeMs", 0.0) / 1000.0;
        result.Inversions = line.value("inversions", 0);
        result.Score.Score = line.value("score", 0);
        result.Score.Stars = line.value("stars", 0);
        ended = true;
      }
    }
    // Without this the next frame would read the same lines again and digest them twice.
    engine::Trace::ClearCaptured();
    if (ended) break;
  }
  if (settings.DigestBodies) {
    result.BodyDigest = digest;
    result.BodyLines = bodyLines;
  }
  engine::PhysicsWorld::ResetGravity();
  return result;
}

// Leaves Assets to the caller. RunLevel follows the kept frames only if FrameLengths is not empty;
// otherwise it falls back on FrameSeconds and the time limit.
void LevelRunSettings::PlayAsKept(const BestRun& run) {
  FrameLengths = run.FrameSeconds;
  SpeedPercent = run.SpeedPercent;
  FirstDragSpent = !run.FirstDrag;
  GravityUp = run.GravityUp;
  CanvasWidth = run.Canvas.x;
  CanvasHeight = run.Canvas.y;
}
