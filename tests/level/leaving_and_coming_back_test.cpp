// The game sent to the background between frames, as a page's visibility callback does it: the
// level stands still while hidden and the attempt's time leaves the time away out.

#include "core/scene_names.h"
#include "tests/support/level_fixture.h"

#include "core/level_score_repository.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

class LeavingBetweenFrames : public LevelFixture {
 protected:
  // Between the launch (frame 40) and the goal (frame 116).
  static constexpr int HideAtFrame = 70;

  // Level 1's reference replay to its result, hidden for `hiddenFrames` frames after
  // HideAtFrame (none: straight through). The time the result panel shows, and the stored score.
  std::pair<std::string, int> PlayLevel1(int hiddenFrames) {
    LoadNamed(SceneNames::Level(1));
    // The reference replay's events, from this frame on.
    std::ifstream file(std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "replays/Level1.json");
    auto replay = nlohmann::json::parse(file);
    for (auto& event : replay["events"]) event["frame"] = event["frame"].get<long>() + Engine().FrameCount();
    UseReplayText(replay.dump());
    Frames(HideAtFrame);
    if (hiddenFrames > 0) {
      long steps = Engine().PhysicsStepCount();
      Engine().SetHidden(true);
      Frames(hiddenFrames);
      EXPECT_EQ(Engine().PhysicsStepCount(), steps) << "no physics step while hidden";
      Engine().SetHidden(false);
      Frames(1);
      EXPECT_TRUE(Engine().FrameIsFrozen()) << "the frame it comes back in is time away too";
      EXPECT_EQ(Engine().PhysicsStepCount(), steps);
    }
    Frames(800);
    EXPECT_EQ(CountTrace("goal"), 1);
    std::string shownTime;
    for (auto& line : TraceLines("text")) {
      if (line.value("object", "") == "TimeText") shownTime = line.value("text", "");
    }
    LevelScoreRepository repository;
    EXPECT_TRUE(repository.Load());
    const LevelScore* stored = repository.GetLevelScoreForNumber(1);
    return {shownTime, stored ? stored->Score : -1};
  }
};

TEST_F(LeavingBetweenFrames, TheTimeAwayIsLeftOutToTheTick) {
  auto straight = PlayLevel1(0);
  EXPECT_FALSE(straight.first.empty());
  EXPECT_GT(straight.second, 0);
  // The second attempt starts as the first did: gravity down, no result stored, the first drag.
  engine::Trace::ClearCaptured();
  engine::PhysicsWorld::ResetGravity();
  Game::GlobalIsFirstDrag = true;
  Engine().Prefs().SetString("LevelScoreSetting", "");
  auto away = PlayLevel1(300);
  EXPECT_EQ(away, straight);
  EXPECT_EQ(CountTrace("hidden"), 1);
  EXPECT_EQ(CountTrace("shown"), 1);
}

TEST_F(LeavingBetweenFrames, HidingTwiceOrShowingWhileShownChangesNothing) {
  LoadNamed(SceneNames::Level(1));
  Engine().SetHidden(false);
  Frames(2);
  EXPECT_FALSE(Engine().FrameIsFrozen());
  Engine().SetHidden(true);
  Engine().SetHidden(true);
  EXPECT_EQ(CountTrace("hidden"), 1);
  EXPECT_EQ(CountTrace("prefs-save"), 1) << "written out once, as it went away";
  // Hidden again before the frame that would have shown it: it stays hidden.
  Engine().SetHidden(false);
  Engine().SetHidden(true);
  Frames(3);
  EXPECT_TRUE(Engine().IsHidden());
  EXPECT_EQ(CountTrace("shown"), 0);
}

}  // namespace
