// Reduce motion through the real loop: every reference replay and every portal test scene played
// once with the option off and once on gives the same trace, line for line (the ball's per-step
// body lines included), while the camera shows its turns as a cross-fade only with the option on.

#include "app/game_components.h"
#include "core/app_settings.h"
#include "core/game.h"
#include "level/camera_behaviour.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/replay/replay.h"
#include "platform/scene/scene.h"
#include "platform/system/process_state.h"
#include "platform/system/trace.h"
#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"
#include "tests/support/process_fixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

using nlohmann::json;

namespace {

struct TracedRun {
  std::vector<json> lines;
  int crossFadeFrames = 0;  // frames whose camera laid a second view over the first
  int turnsStarted = 0;
  int turnsArrived = 0;
  bool loaded = false;
};

struct ReplayCase {
  std::string name;
  std::string scene;
  std::string replay;  // under assets/
  int frames;
  bool firstDragSpent;  // the reference replays are written for a later launch, the test scenes' not
};
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class ReduceMotion : public ProcessFixture, public ::testing::WithParamInterface<ReplayCase> {
 protected:
  // A fresh process and engine a run, as two launches of the game would be.
  static TracedRun Play(const ReplayCase& c, bool reduceMotion) {
    engine::ProcessState::Reset();
    Game::GlobalIsFirstDrag = !c.firstDragSpent;
    engine::Trace::TraceBodies({"Ball"});
    engine::Trace::Capture(true);
    engine::EngineSettings settings;
    settings.SimulatedFrameSeconds = 1.0 / 60.0;
    engine::Engine engine(settings);
    AppSettings::SetReduceMotion(reduceMotion);  // into the store the engine opened
    engine::Trace::ClearCaptured();              // writing it is the option's only trace line
    RegisterGameComponents(engine.Registry());

    TracedRun run;
    std::string error;
    auto path = std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / c.replay;
    auto replay = engine::ReplayInputSource::Load(path.string(), engine, error);
    EXPECT_TRUE(replay) << error;
    if (!replay) return run;
    engine.AddInputSource(replay.get());
    run.loaded = engine.LoadSceneNow(c.scene, error);
    EXPECT_TRUE(run.loaded) << error;
    if (!run.loaded) return run;
    auto* lens = engine.CurrentScene()->FindFirst<engine::Camera>();
    for (int frame = 0; frame < c.frames; ++frame) {
      engine.RunFrame(1.0 / 60.0);
      if (lens && lens->CrossFadePose && lens->CrossFadeWeight > 0.0f) ++run.crossFadeFrames;
    }
    for (const json& line : engine::Trace::Lines()) {
      run.turnsStarted += line.value("event", "") == "view-turn";
      run.turnsArrived += line.value("event", "") == "view-turn-arrived";
      run.lines.push_back(line);
    }
    engine::Trace::ClearCaptured();
    return run;
  }
};

TEST_P(ReduceMotion, TheTraceIsTheSameWithTheOptionOnAndOff) {
  const ReplayCase& c = GetParam();
  TracedRun spinning = Play(c, false);
  TracedRun fading = Play(c, true);
  ASSERT_TRUE(spinning.loaded && fading.loaded);
  ASSERT_EQ(spinning.lines.size(), fading.lines.size());
  for (size_t i = 0; i < spinning.lines.size(); ++i) {
    ASSERT_EQ(spinning.lines[i], fading.lines[i]) << "line " << i;
  }
  EXPECT_EQ(spinning.crossFadeFrames, 0);
  if (spinning.turnsStarted > 0) {
    // A turn lasts about half a second a side, and the fade most of it.
    EXPECT_GE(fading.crossFadeFrames, std::max(1, 15 * spinning.turnsArrived));
  } else {
    EXPECT_EQ(fading.crossFadeFrames, 0);
  }
}

std::vector<ReplayCase> Cases() {
  std::vector<ReplayCase> cases = {
      {"PortalCrossSide", "Scenes/Tests/PortalCrossSide", "replays/Tests/PortalCrossSide.json", 600, false},
      {"PortalCrossSideRestart", "Scenes/Tests/PortalCrossSide", "replays/Tests/PortalCrossSideRestart.json", 311,
       false},
      {"PortalCrossSideRestartOnSide", "Scenes/Tests/PortalCrossSide",
       "replays/Tests/PortalCrossSideRestartOnSide.json", 700, false},
  };
  for (int level = 1; level <= 48; ++level) {
    std::string name = "Level" + std::to_string(level);
    if (!std::filesystem::exists(std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "replays" / (name + ".json"))) {
      continue;
    }
    cases.push_back({name, "Scenes/Levels/" + name, "replays/" + name + ".json", 60 * 60, true});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Replays, ReduceMotion, ::testing::ValuesIn(Cases()), CaseName());

// The turn of the portal test scene: the camera's object spins as always, while the lens holds
// the side left, fades it into the side reached and stays on that side's view, without a jump,
// while the ball comes out of the exit.
class ReduceMotionTurn : public LevelFixture {};

float YawBetween(const engine::Camera::Pose& from, const engine::Camera::Pose& to) {
  float a = engine::Euler::FromQuat(to.Rotation).y - engine::Euler::FromQuat(from.Rotation).y;
  return engine::Euler::Wrap360(a + 180.0f) - 180.0f;
}

TEST_F(ReduceMotionTurn, TheOldSideFadesIntoTheNewAndTheViewNeverSpins) {
  AppSettings::SetReduceMotion(true);
  LoadNamed("Scenes/Tests/PortalCrossSide");
  UseReplay("replays/Tests/PortalCrossSide.json");
  auto& lens = *CurrentScene().FindFirst<engine::Camera>();
  for (int frame = 0; frame < 600 && CountTrace("view-turn") == 0; ++frame) Frames(1);
  ASSERT_EQ(CountTrace("view-turn"), 1);
  ASSERT_EQ(TraceLines("view-turn").at(0)["sides"], 1);
  ASSERT_TRUE(lens.ShownPose && lens.CrossFadePose);
  const engine::Camera::Pose newSide = *lens.ShownPose, oldSide = *lens.CrossFadePose;
  EXPECT_NEAR(std::fabs(YawBetween(oldSide, newSide)), 90.0f, 0.01f);

  std::vector<float> weights;
  while (CountTrace("view-turn-arrived") == 0 && weights.size() < 200) {
    weights.push_back(lens.CrossFadeWeight);
    Frames(1);
    if (CountTrace("view-turn-arrived") > 0) break;
    ASSERT_TRUE(lens.ShownPose && lens.CrossFadePose);
    EXPECT_EQ(lens.ShownPose->Rotation, newSide.Rotation) << "the view never spins";
    EXPECT_EQ(lens.CrossFadePose->Rotation, oldSide.Rotation);
  }
  ASSERT_GE(weights.size(), 20u);
  EXPECT_FLOAT_EQ(weights.front(), 1.0f) << "the turn opens on the side left";
  EXPECT_LT(weights.back(), 0.05f) << "and has all but faded into the new one";
  for (size_t i = 1; i < weights.size(); ++i) EXPECT_LE(weights[i], weights[i - 1]);

  // Arrived: no second view, and the lens stays on the new side's view although the camera's
  // object went past it.
  EXPECT_FALSE(lens.CrossFadePose);
  ASSERT_TRUE(lens.ShownPose);
  EXPECT_NEAR(YawBetween(newSide, *lens.ShownPose), 0.0f, 0.01f);
  float arrivedYaw = TraceLines("view-turn-arrived").at(0)["yaw"];
  EXPECT_GT(
      std::fabs(engine::Euler::Wrap360(arrivedYaw - engine::Euler::FromQuat(newSide.Rotation).y + 180.0f) - 180.0f),
      0.01f)
      << "the camera's own overshoot is hidden";
  // The glide to the ball takes the difference away; the lens then shows the camera's own pose.
  Frames(120);
  EXPECT_FALSE(lens.ShownPose);
}

}  // namespace
