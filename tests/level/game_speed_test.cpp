// The game speed assist through the real loop and Bullet: a slower game lives through the same
// attempt as a full-speed one when the player's hand does the same, its results carry their speed,
// and the player's time runs on while the game's clock runs slower.

#include "core/scene_names.h"
#include "tests/support/level_fixture.h"

#include "app/run_verify.h"
#include "core/app_settings.h"
#include "core/assisted_results.h"
#include "core/best_run.h"
#include "core/level_score_repository.h"
#include "level/camera_behaviour.h"
#include "level/ghost_ball.h"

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
    LoadNamed(SceneNames::Level(level));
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
  auto kept = BestRunStore::Find(SameHandLevel);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->SpeedPercent, 100) << "and its run is the one kept, that the best now stands on";
}

// A run kept at 60 % is lived again at 60 % whatever the player's setting is now: verify --run
// earns the same result and says it is assisted, a watch plays it frame for frame to that result,
// the ghost follows it frame for frame, and the stand-in's check never takes it for a leaderboard
// figure.
TEST_F(GameSpeed, ARunKeptWithAssistIsPlayedAgainAtItsOwnSpeed) {
  const SameHand hand{60, 0.0277};
  Run slow = Play(SameHandLevel, hand.percent, hand.handSeconds, SlowedReference(hand));
  ASSERT_FALSE(slow.attempt.is_null());
  ASSERT_EQ(slow.attempt["stored"], true);
  auto run = BestRunStore::Find(SameHandLevel);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->SpeedPercent, 60);
  EXPECT_EQ(run->FrameSeconds.front(), hand.handSeconds) << "frames are kept in the player's time";
  BestRun read;
  std::string problem;
  ASSERT_TRUE(BestRun::FromText(run->ToText(), read, problem)) << problem;
  EXPECT_EQ(read.SpeedPercent, 60);

  // Watched with the player at full speed: the run's own speed and frames, to the same poses.
  AppSettings::SetGameSpeedPercent(100);
  Game::GlobalIsFirstDrag = false;
  Engine().RunFrame(1.0 / 60);
  ASSERT_TRUE(Object("WatchButton").ActiveInHierarchy());
  engine::Trace::ClearCaptured();
  long first = Engine().FrameCount() + 1;
  UseReplayText(nlohmann::json{{"events", {{{"frame", first}, {"click", "WatchButton"}}}}}.dump());
  Engine().RunFrame(1.0 / 60);
  long runFirst = Engine().FrameCount() + 1;
  long compared = 0;
  for (int frame = 0; frame < 60 * 60 && TraceLines("attempt").empty(); ++frame) {
    Engine().RunFrame(1.0 / 60);
    long pose = Engine().FrameCount() - runFirst + 1 - run->LaunchFrame;
    if (pose < 0 || pose >= static_cast<long>(run->Poses.size())) continue;
    ASSERT_DOUBLE_EQ(Engine().GameSpeed(), 0.6) << "frame " << frame;
    EXPECT_EQ(MainBall().GetTransform().Position(), run->Poses[static_cast<size_t>(pose)].Position)
        << "frame " << frame;
    ++compared;
  }
  ASSERT_EQ(CountTrace("watch"), 1);
  auto watched = TraceLines("attempt");
  ASSERT_EQ(watched.size(), 1u) << "the watch reached no result";
  for (const char* key : {"timeMs", "inversions", "score", "stars", "speed"}) {
    EXPECT_EQ(watched.front()[key], slow.attempt[key]) << key;
  }
  EXPECT_EQ(compared, static_cast<long>(run->Poses.size()));
  EXPECT_EQ(AppSettings::GameSpeedPercent(), 100) << "the player's setting is untouched";

  // Raced again by the same hand at the same speed: the ghost stands where the ball is.
  Play(SameHandLevel, hand.percent, hand.handSeconds, SlowedReference(hand), 1);
  const GhostBall& ghost = Controller().RunKeeper().Ghost();
  ASSERT_TRUE(ghost.IsAttached());
  long followed = 0;
  for (int frame = 0; frame < 60 * 60 && TraceLines("attempt").empty(); ++frame) {
    Engine().RunFrame(hand.handSeconds);
    long shown = ghost.PoseShown();
    if (shown < 0) continue;
    const BallPose& pose = run->Poses[static_cast<size_t>(shown)];
    EXPECT_EQ(ghost.Object()->GetTransform().Position(), pose.Position) << "frame " << frame;
    EXPECT_NEAR(glm::distance(MainBall().GetTransform().Position(), pose.Position), 0.0f, 1e-4f) << "frame " << frame;
    ++followed;
  }
  EXPECT_EQ(followed, static_cast<long>(run->Poses.size())) << "every kept pose";

  // Last: a replay headless captures the trace lines for itself and stops capturing after.
  AppSettings::SetGameSpeedPercent(100);
  LevelVerdict verdict = VerifyKeptRun(QUILLMERE_DEFAULT_ASSETS, run->ToText(), "run");
  EXPECT_TRUE(verdict.Passed) << verdict.Line;
  EXPECT_NE(verdict.Line.find("assisted at 60 % game speed"), std::string::npos) << verdict.Line;
  auto posted = CheckRunInOwnProcess("/nonexistent/quillmere", QUILLMERE_DEFAULT_ASSETS, run->ToText());
  EXPECT_FALSE(posted.Earned) << "refused before any replay: " << posted.Line;
  EXPECT_NE(posted.Line.find("assist"), std::string::npos) << posted.Line;
}

// The engine's own clocks: the game's runs at the speed, the player's does not, and a new scene
// starts at full speed until its level sets the player's choice.
TEST_F(GameSpeed, TheGameClockRunsSlowerAndEachSceneStartsAtFullSpeed) {
  AppSettings::SetGameSpeedPercent(60);
  LoadNamed(SceneNames::Level(3));
  EXPECT_DOUBLE_EQ(Engine().GameSpeed(), 0.6) << "the level sets the player's speed as it wakes";
  engine::LocalTime gameStart = engine::Clock::FrameNow();
  engine::TimeSpan handStart = Engine().HandTime();
  long stepsBefore = Engine().PhysicsStepCount();
  Frames(60);
  EXPECT_NEAR((engine::Clock::FrameNow() - gameStart).TotalSeconds(), 0.6, 1e-6);
  EXPECT_NEAR(engine::TimeSpan{Engine().HandTime().Ticks - handStart.Ticks}.TotalSeconds(), 1.0, 1e-5)
      << "60 frames of 1/60 s, each truncated to 100 ns ticks";
  EXPECT_EQ(Engine().PhysicsStepCount() - stepsBefore, 30) << "0.6 s of 20 ms physics steps";

  LoadNamed(SceneNames::MainMenu);
  EXPECT_DOUBLE_EQ(Engine().GameSpeed(), 1.0) << "the menus run at full speed";
}

}  // namespace
