#include "app/level_run.h"

#include "app/game_components.h"
#include "core/game.h"
#include "level/camera_behaviour.h"
#include "platform/input/replay.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/system/backend.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

std::string LevelSceneName(int level) { return "Scenes/Levels/Level" + std::to_string(level); }

std::filesystem::path ReferenceReplayPath(const std::filesystem::path& assets, int level) {
  return assets / "replays" / ("Level" + std::to_string(level) + ".json");
}

bool ReadTextFile(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

namespace {

LevelRunResult Failure(std::string error) {
  LevelRunResult result;
  result.Error = std::move(error);
  return result;
}

}  // namespace

LevelRunResult RunLevel(const LevelRunSettings& settings, int level, const std::string& replayText,
                        const std::string& replayName) {
  // Gravity and the first-drag flag outlive engines; every run starts from the same state.
  engine::PhysicsWorld::ResetGravity();
  Game::GlobalIsFirstDrag = false;

  engine::EngineSettings engineSettings;
  engineSettings.Assets = settings.Assets;
  engineSettings.SimulatedFrameSeconds = settings.FrameSeconds;
  engine::Engine engine(engineSettings);
  RegisterGameComponents(engine.Registry());
  engine::HeadlessBackend backend;
  engine.SetBackend(&backend);
  backend.Attach(engine);
  struct DetachBackend {
    engine::Engine& engine;
    ~DetachBackend() { engine.SetBackend(nullptr); }
  } detachBackend{engine};

  std::string error;
  auto replay = engine::ReplayInputSource::Parse(replayText, replayName, engine, error);
  if (!replay) return Failure(error);
  engine.AddInputSource(replay.get());
  if (!engine.LoadSceneNow(LevelSceneName(level), error)) return Failure(error);
  auto* controller = engine.CurrentScene()->FindFirst<CameraBehaviour>(true);
  if (!controller) return Failure(LevelSceneName(level) + ": no level controller (CameraBehaviour)");

  const long frameLimit = static_cast<long>(std::ceil(settings.TimeLimitSeconds / settings.FrameSeconds));
  bool launched = false;
  LevelRunResult result;
  result.TargetSeconds = controller->TargetSeconds;
  result.TargetGravity = controller->TargetGravity;
  for (long frame = 0; frame < frameLimit; ++frame) {
    engine.RunFrame(settings.FrameSeconds);
    if (replay->Failed(error)) return Failure(error);
    const Game& game = controller->GetGame();
    if (game.IsPlaying) launched = true;
    if (!launched || game.IsPlaying || game.IsStarting) continue;
    result.Result = game.Died ? LevelRunResult::Outcome::Died : LevelRunResult::Outcome::Goal;
    result.Seconds = (game.EndTime - game.StartTime).TotalMilliseconds() / 1000.0;
    result.Inversions = game.GravityCount;
    result.Score = game.CalculateScore();
    break;
  }
  if (result.Result == LevelRunResult::Outcome::Failed) result.Result = LevelRunResult::Outcome::TimedOut;
  engine::PhysicsWorld::ResetGravity();
  return result;
}
