/*
 * Checks an attempt's score against its targets, then the phases it passes through from Reset to
 * StartPlaying to EndPlaying. The score cases set the times and counts directly and need no clock.
 * The phase tests run on simulated time, which moves when they call Advance, so durations can be
 * compared to the tick. The last tests cover the process-wide selection values, which are static
 * and outlive any one Game.
 */
#include "core/game.h"

#include "platform/system/clock.h"
#include "platform/system/process_state.h"
#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"
#include "tests/support/trace_reader.h"

#include <cstdint>
#include <ostream>

using engine::Clock;
using engine::LocalTime;
using engine::TimeSpan;

namespace {

struct ScoreCase {
  const char* name;
  int targetSeconds;
  int targetGravity;
  int64_t elapsedTicks;  // 100 ns
  int gravityCount;
  int score;
  int stars;
};

void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

// A tick is 100 ns, so this is 10,000: a 30 s attempt is 300,000,000 ticks, and 300,009,000 ticks
// are 30000.9 ms.
constexpr int64_t Ms = TimeSpan::TicksPerMillisecond;

// Makes no phase calls, so the score has only the targets, the inversion count and the two times
// to go by.
Game FinishedAttempt(const ScoreCase& c) {
  Game game;
  game.TargetTimeSeconds = c.targetSeconds;
  game.TargetGravity = c.targetGravity;
  game.GravityCount = c.gravityCount;
  // A start other than zero shows that the score uses the difference of the two times and not the
  // end time alone.
  game.StartTime = LocalTime{123'456'789};
  game.EndTime = game.StartTime + TimeSpan{c.elapsedTicks};
  return game;
}

class GameScore : public ProcessFixture, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(GameScore, FollowsTimeAndGravityAgainstTargets) {
  const ScoreCase& c = GetParam();
  ScoreResult result = FinishedAttempt(c).CalculateScore();
  EXPECT_EQ(result.Score, c.score) << c.name;
  EXPECT_EQ(result.Stars, c.stars) << c.name;
}

// The expected scores are 100 plus a time part and a gravity part. Each part is 450 on target,
// moves by 250 times the relative distance from the target, and stops at 0. For 45 s against 30
// the time part is 450 - 125 = 325; for 5 inversions against 3 the gravity part is 450 - 167 =
// 283; with the 100 that makes 708. The case with days of play lasts 60,000,000,000 ms, more than
// a 32-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameScore,
    ::testing::Values(
        // The worked examples.
        ScoreCase{"on both targets", 30, 3, 30000 * Ms, 3, 1000, 3},
        ScoreCase{"slower, more inversions", 30, 3, 45000 * Ms, 5, 708, 2},
        ScoreCase{"much slower", 30, 3, 66000 * Ms, 3, 700, 2},
        ScoreCase{"both parts floored", 30, 3, 90000 * Ms, 9, 100, 1},
        ScoreCase{"one inversion over", 4, 4, 4000 * Ms, 5, 938, 3},
        ScoreCase{"three inversions over", 4, 4, 4000 * Ms, 7, 812, 2},
        // No targets: the no-score result whatever was played.
        ScoreCase{"no time target", 0, 3, 30000 * Ms, 3, 0, 0},
        ScoreCase{"no gravity target", 30, 0, 30000 * Ms, 0, 0, 0},
        // Star thresholds: above 900 is 3 stars, above 600 is 2.
        ScoreCase{"exactly 900", 30, 5, 30000 * Ms, 7, 900, 2}, ScoreCase{"exactly 600", 30, 5, 30000 * Ms, 13, 600, 1},
        // Elapsed milliseconds are truncated, not rounded.
        ScoreCase{"30000.9 ms counts as 30000", 30, 3, 300'009'000, 3, 1000, 3},
        ScoreCase{"1 ms over loses less than half a point", 30, 3, 30001 * Ms, 3, 1000, 3},
        ScoreCase{"29999.9 ms counts as 29999", 30, 3, 299'999'000, 3, 1000, 3},
        // Halves round to even: 62.5 gives 62, 187.5 gives 188.
        ScoreCase{"gravity 62.5 off", 4, 4, 4000 * Ms, 5, 450 + 388 + 100, 3},
        ScoreCase{"gravity 62.5 on", 4, 4, 4000 * Ms, 3, 450 + 512 + 100, 3},
        ScoreCase{"time 62.5 off", 4, 4, 5000 * Ms, 4, 388 + 450 + 100, 3},
        ScoreCase{"time 187.5 off", 4, 4, 7000 * Ms, 4, 262 + 450 + 100, 2},
        ScoreCase{"time 187.5 on", 4, 4, 1000 * Ms, 4, 638 + 450 + 100, 3},
        // The parts' extremes.
        ScoreCase{"instant and no inversions", 30, 3, 0, 0, 1500, 3},
        ScoreCase{"very slow, very many inversions", 10, 1, 3'600'000 * Ms, 1000, 100, 1},
        ScoreCase{"days of play do not overflow", 10, 1, 1'000'000'000LL * 60 * Ms, 1, 100 + 450, 1},
        ScoreCase{"a clock set back during play counts as no time", 30, 3, -3'600'000 * Ms, 0, 1500, 3}),
    CaseName{});

}  // namespace

class GamePhases : public ProcessFixture {
 protected:
  void SetUp() override { Clock::UseSimulatedTime(); }
};

// IsStarting is false as well, so a new attempt is not yet waiting for a launch; Reset brings it
// there.
TEST_F(GamePhases, ConstructedAttemptIsAllZero) {
  Game game;
  EXPECT_EQ(game.Level, 0);
  EXPECT_EQ(game.GravityCount, 0);
  EXPECT_EQ(game.TargetGravity, 0);
  EXPECT_EQ(game.TargetTimeSeconds, 0);
  EXPECT_EQ(game.StartTime, LocalTime{});
  EXPECT_EQ(game.EndTime, LocalTime{});
  EXPECT_FALSE(game.IsStarting);
  EXPECT_FALSE(game.IsPlaying);
  EXPECT_FALSE(game.Died);
}

TEST_F(GamePhases, ClockRunsFromLaunchToEnd) {
  Game game;
  game.Reset();
  EXPECT_TRUE(game.IsStarting);
  game.StartPlaying();
  // Simulated time stands still between StartPlaying and this call, so the two readings can be
  // compared for equality.
  LocalTime launched = Clock::Now();
  EXPECT_FALSE(game.IsStarting);
  EXPECT_TRUE(game.IsPlaying);
  Clock::Advance(TimeSpan::FromSeconds(12.5));
  game.EndPlaying();
  EXPECT_FALSE(game.IsStarting);
  EXPECT_FALSE(game.IsPlaying);
  EXPECT_EQ(game.StartTime, launched);
  EXPECT_EQ((game.EndTime - game.StartTime).Ticks, TimeSpan::FromSeconds(12.5).Ticks);
}

// StartPlaying acts only while IsStarting is set and EndPlaying only while IsPlaying is set.
// Repeated or early calls therefore cannot move a time that was already taken.
TEST_F(GamePhases, CallsInTheWrongPhaseChangeNothing) {
  Game game;
  game.StartPlaying();  // not waiting for a launch yet
  EXPECT_FALSE(game.IsPlaying);
  EXPECT_EQ(game.StartTime, LocalTime{});

  game.Reset();
  game.EndPlaying();  // not playing yet
  EXPECT_EQ(game.EndTime, LocalTime{});
  EXPECT_TRUE(game.IsStarting);

  game.StartPlaying();
  LocalTime start = game.StartTime;
  // Time has to move before the second StartPlaying, or a restarted clock would show the same
  // start time and pass unnoticed.
  Clock::Advance(TimeSpan::FromSeconds(1));
  game.StartPlaying();  // while playing: the time keeps running from the launch
  EXPECT_EQ(game.StartTime, start);

  game.EndPlaying();
  LocalTime end = game.EndTime;
  Clock::Advance(TimeSpan::FromSeconds(1));
  game.EndPlaying();  // a second end keeps the first end time
  EXPECT_EQ(game.EndTime, end);
}

// Reset clears what belongs to one attempt, the count and the flags. The old times stay until the
// next launch and end overwrite them, so the 2 s of the last attempt can still be read after it.
TEST_F(GamePhases, ResetKeepsLevelTargetsAndTimes) {
  Game game;
  game.Level = 7;
  game.TargetGravity = 3;
  game.TargetTimeSeconds = 20;
  game.Reset();
  game.StartPlaying();
  Clock::Advance(TimeSpan::FromSeconds(2));
  game.GravityCount = 4;
  game.EndPlaying();
  game.Died = true;

  game.Reset();
  EXPECT_EQ(game.GravityCount, 0);
  EXPECT_TRUE(game.IsStarting);
  EXPECT_FALSE(game.IsPlaying);
  EXPECT_FALSE(game.Died);
  EXPECT_EQ(game.Level, 7);
  EXPECT_EQ(game.TargetGravity, 3);
  EXPECT_EQ(game.TargetTimeSeconds, 20);
  EXPECT_EQ((game.EndTime - game.StartTime).Ticks, TimeSpan::FromSeconds(2).Ticks);
}

// Scoring twice gives the same 708, so a caller may ask for the score as often as it likes.
TEST_F(GamePhases, CalculateScoreChangesNothing) {
  Game game;
  game.TargetGravity = 3;
  game.TargetTimeSeconds = 30;
  game.Reset();
  game.StartPlaying();
  Clock::Advance(TimeSpan::FromSeconds(45));
  game.GravityCount = 5;
  game.EndPlaying();
  EXPECT_EQ(game.CalculateScore().Score, 708);
  EXPECT_EQ(game.CalculateScore().Score, 708);
  EXPECT_EQ(game.GravityCount, 5);
  EXPECT_FALSE(game.IsPlaying);
}

// Stages are blocks of twelve levels: level 12 is the last of stage 1 and level 13 the first of
// stage 2. Numbers below 1 count as stage 1, while 49, past the last level, leaves the selection
// alone.
TEST_F(GamePhases, SelectedStageFollowsTheLevel) {
  struct Case {
    int level;
    int stage;
  };
  for (Case c : {Case{-5, 1}, {0, 1}, {1, 1}, {12, 1}, {13, 2}, {24, 2}, {25, 3}, {36, 3}, {37, 4}, {48, 4}}) {
    // Cleared before each call, so a stage left by the previous case cannot pass for this one's
    // result.
    Game::GlobalSelectedStage = 0;
    Game::SetGlobalSelectedStageForLevel(c.level);
    EXPECT_EQ(Game::GlobalSelectedStage, c.stage) << "level " << c.level;
  }
  // 2 is neither the first stage nor the last, so clamping 49 to either end would show.
  Game::GlobalSelectedStage = 2;
  Game::SetGlobalSelectedStageForLevel(49);
  EXPECT_EQ(Game::GlobalSelectedStage, 2);
}

// Each value is first moved off its default, so the checks fail if the reset misses one. The
// default of GlobalIsFirstDrag is true, unlike the other flag.
TEST_F(GamePhases, RunWideValuesReturnWithTheRestOfTheProcess) {
  Game::GlobalSelectedStage = 3;
  Game::GlobalSelectedLevel = 30;
  Game::GlobalTestMode = true;
  Game::GlobalIsFirstDrag = false;
  engine::ProcessState::Reset();
  EXPECT_EQ(Game::GlobalSelectedStage, 0);
  EXPECT_EQ(Game::GlobalSelectedLevel, 0);
  EXPECT_FALSE(Game::GlobalTestMode);
  EXPECT_TRUE(Game::GlobalIsFirstDrag);
}
