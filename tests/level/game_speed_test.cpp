// The game speed assist through the real loop and Bullet: a slower game lives through the same
// attempt as a full-speed one when the player's hand does the same, its results carry their speed,
// and the player's time runs on while the game's clock runs slower.

#include "tests/support/level_fixture.h"

#include "core/app_settings.h"
#include "core/assisted_results.h"
#include "core/level_score_repository.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Level 3 has nothing that moves before the launch, so when the launch comes matters only
// relative to what follows it. At full speed the player's frames last `speed` x handSeconds
// (chosen so that the game's frames are the same, to the bit, at both speeds), and the slowed run
// swipes with the same hand: the same span of real time in fewer frames, ending on the same frame
// as at full speed, so the launch and every later tap meet the same game moment. A drag lasts from
// the frame after the press to the release; the reference's launch swipe is played over 11 frames,
// so that its 10 frames of drag are whole frames at 60 and 80 % too (6 and 8).
struct SameHand {
  int percent;
  double handSeconds;  // a slowed frame in the player's time
  double Speed() const { return percent / 100.0; }
  double FullSpeedFrame() const { return handSeconds * Speed(); }  // what the engine makes of it
};

constexpr int SameHandLevel = 3;

class GameSpeed : public LevelFixture {
 protected:
  struct Run {
    nlohmann::json attempt;  // the attempt's trace line, or null when the ball never arrived
    nlohmann::json launch;
    long deaths = 0;
    double handSeconds = 0;  // the player's time from the level's start to the goal
  };

  static constexpr long HandSwipeFrames = 11;

  // The reference of SameHandLevel with its launch swipe over HandSwipeFrames frames.
  static nlohmann::json Reference() {
    auto path = std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "replays" /
                ("Level" + std::to_string(SameHandLevel) + ".json");
    nlohmann::json events = nlohmann::json::parse(std::ifstream(path))["events"];
    EXPECT_TRUE(events.at(0).contains("swipe"));
    events[0]["swipe"]["frames"] = HandSwipeFrames;
    return events;
  }

  // Reference() for the slowed hand: the launch swipe in as many fewer frames as its real time
  // needs, ending on the frame it ends on at full speed.
  static nlohmann::json SlowedReference(const SameHand& hand);

  // Plays `events` on `level` at `percent` of the game's speed, every frame `handSeconds` long for
  // the player, until the attempt's line or `maxFrames`.
  Run Play(int level, int percent, double handSeconds, nlohmann::json events, int maxFrames = 60 * 60) {
    AppSettings::SetGameSpeedPercent(percent);
    Game::GlobalIsFirstDrag = false;
    // Gravity is process-wide: a run that ended with it up would make the next count an inversion.
    engine::Vec3 gravity = engine::PhysicsWorld::Gravity();
    if (gravity.y > 0) engine::PhysicsWorld::SetGravity({gravity.x, -gravity.y, gravity.z});
    engine::Trace::ClearCaptured();
    LoadNamed(Game::LevelSceneName(level));
    // Replay frames count from the engine's start; this run's from the level's.
    long offset = Engine().FrameCount();
    for (auto& event : events) event["frame"] = event["frame"].get<long>() + offset;
    UseReplayText(nlohmann::json{{"events", events}}.dump());
    engine::TimeSpan start = Engine().HandTime();
    Run run;
    for (int frame = 0; frame < maxFrames && TraceLines("attempt").empty(); ++frame) Engine().RunFrame(handSeconds);
    run.handSeconds = engine::TimeSpan{Engine().HandTime().Ticks - start.Ticks}.TotalSeconds();
    if (!TraceLines("attempt").empty()) run.attempt = TraceLines("attempt").front();
    if (!TraceLines("launch").empty()) run.launch = TraceLines("launch").front();
    run.deaths = CountTrace("ball-died");
    return run;
  }
};

nlohmann::json GameSpeed::SlowedReference(const SameHand& hand) {
  nlohmann::json events = Reference();
  long dragFrames = HandSwipeFrames - 1;
  long slowedDragFrames = std::lround(static_cast<double>(dragFrames) * hand.Speed());
  EXPECT_EQ(engine::TimeSpan::FromSeconds(hand.handSeconds).Ticks * slowedDragFrames,
            engine::TimeSpan::FromSeconds(hand.FullSpeedFrame()).Ticks * dragFrames)
      << "the two drags last the same to the tick in the player's time";
  long slowedSwipeFrames = slowedDragFrames + 1;
  events[0]["frame"] = events[0]["frame"].get<long>() + HandSwipeFrames - slowedSwipeFrames;
  events[0]["swipe"]["frames"] = slowedSwipeFrames;
  return events;
}

TEST_F(GameSpeed, TheReferencePlayedSlowerByTheSameHandEndsTheSameInGameTime) {
  for (const SameHand& c : {SameHand{60, 0.0277}, SameHand{80, 0.021}}) {
    SCOPED_TRACE(c.percent);
    Run full = Play(SameHandLevel, 100, c.FullSpeedFrame(), Reference());
    Run slow = Play(SameHandLevel, c.percent, c.handSeconds, SlowedReference(c));

    ASSERT_FALSE(full.attempt.is_null()) << "the reference reaches the goal at full speed";
    ASSERT_FALSE(slow.attempt.is_null()) << "and slowed down";
    EXPECT_EQ(slow.deaths, full.deaths);
    EXPECT_EQ(slow.launch["speed"], full.launch["speed"]) << "the same swipe pushes the same";
    EXPECT_EQ(slow.launch["x"], full.launch["x"]);
    for (const char* key : {"timeMs", "inversions", "score", "stars"}) {
      EXPECT_EQ(slow.attempt[key], full.attempt[key]) << key;
    }
    EXPECT_EQ(full.attempt["speed"], 100);
    EXPECT_EQ(slow.attempt["speed"], c.percent);
    // The same game time took the player longer: 1 / speed as long, to within a frame.
    EXPECT_NEAR(slow.handSeconds, full.handSeconds / c.Speed(), c.handSeconds);
  }
}

// An assisted best is stored with its mark and finishes the level; the same result at full speed
// (equal, so "at least as good") then takes its place and clears the mark.
TEST_F(GameSpeed, AnAssistedBestIsMarkedCountsForUnlockingAndGivesWayToAFullSpeedOne) {
  const SameHand hand{60, 0.0277};
  Run slow = Play(SameHandLevel, hand.percent, hand.handSeconds, SlowedReference(hand));
  ASSERT_FALSE(slow.attempt.is_null());
  EXPECT_EQ(slow.attempt["stored"], true);
  EXPECT_EQ(AssistedResults::SpeedOf(SameHandLevel), 60);
  LevelScoreRepository progress;
  ASSERT_TRUE(progress.Load());
  EXPECT_EQ(progress.GetLevelsFinishedCount(), 1) << "an assisted result finishes the level";
  EXPECT_TRUE(progress.IsLevelOpen(2)) << "and opens what a finished level opens";

  // Played again slowed: equal, not stored, still marked.
  Run again = Play(SameHandLevel, hand.percent, hand.handSeconds, SlowedReference(hand));
  EXPECT_EQ(again.attempt["stored"], false);
  EXPECT_EQ(AssistedResults::SpeedOf(SameHandLevel), 60);

  Run full = Play(SameHandLevel, 100, hand.FullSpeedFrame(), Reference());
  ASSERT_FALSE(full.attempt.is_null());
  ASSERT_EQ(full.attempt["score"], slow.attempt["score"]);
  EXPECT_EQ(full.attempt["stored"], true) << "an equal full-speed result replaces an assisted one";
  EXPECT_FALSE(AssistedResults::IsAssisted(SameHandLevel));
}

// The engine's own clocks: the game's runs at the speed, the player's does not, and a new scene
// starts at full speed until its level sets the player's choice.
TEST_F(GameSpeed, TheGameClockRunsSlowerAndEachSceneStartsAtFullSpeed) {
  AppSettings::SetGameSpeedPercent(60);
  LoadNamed(Game::LevelSceneName(3));
  EXPECT_DOUBLE_EQ(Engine().GameSpeed(), 0.6) << "the level sets the player's speed as it wakes";
  engine::LocalTime gameStart = engine::Clock::FrameNow();
  engine::TimeSpan handStart = Engine().HandTime();
  long stepsBefore = Engine().PhysicsStepCount();
  Frames(60);
  EXPECT_NEAR((engine::Clock::FrameNow() - gameStart).TotalSeconds(), 0.6, 1e-6);
  EXPECT_NEAR(engine::TimeSpan{Engine().HandTime().Ticks - handStart.Ticks}.TotalSeconds(), 1.0, 1e-5)
      << "60 frames of 1/60 s, each truncated to 100 ns ticks";
  EXPECT_EQ(Engine().PhysicsStepCount() - stepsBefore, 30) << "0.6 s of 20 ms physics steps";

  LoadNamed("Scenes/MainMenu");
  EXPECT_DOUBLE_EQ(Engine().GameSpeed(), 1.0) << "the menus run at full speed";
}

}  // namespace
