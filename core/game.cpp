#include "core/game.h"

#include "core/rounding.h"
#include "platform/system/process_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

int Game::GlobalSelectedStage = 0;
int Game::GlobalSelectedLevel = 0;
bool Game::GlobalTestMode = false;
bool Game::GlobalIsFirstDrag = true;

namespace {

// Back to the values above, with the rest of the process.
[[maybe_unused]] const bool Registered = engine::ProcessState::Register("game", [] {
  Game::GlobalSelectedStage = 0;
  Game::GlobalSelectedLevel = 0;
  Game::GlobalTestMode = false;
  Game::GlobalIsFirstDrag = true;
});

constexpr int64_t PartOnTarget = 450;
constexpr int64_t MinimumScore = 100;

// A part gains or loses 250 points per 100 % of deviation from its target.
int64_t DeviationPoints(int64_t actual, int64_t target) {
  double deviation = static_cast<double>(actual > target ? actual - target : target - actual);
  return static_cast<int64_t>(RoundHalfToEven(((deviation / static_cast<double>(target)) * 0.5) * 500));
}

// Meeting the target or beating it (less time, fewer inversions) gains; missing it loses, down to 0.
int64_t PartPoints(int64_t actual, int64_t target) {
  int64_t deviationPoints = DeviationPoints(actual, target);
  int64_t part = actual <= target ? PartOnTarget + deviationPoints : PartOnTarget - deviationPoints;
  return std::max<int64_t>(part, 0);
}

int StarsForScore(int score) {
  if (score > 900) return 3;
  if (score > 600) return 2;
  return 1;
}

}  // namespace

void Game::Reset() {
  GravityCount = 0;
  IsStarting = true;
  IsPlaying = false;
  Died = false;
}

void Game::StartPlaying() {
  if (!IsStarting) return;
  StartTime = engine::Clock::FrameNow();
  IsStarting = false;
  IsPlaying = true;
}

void Game::EndPlaying() {
  if (!IsPlaying) return;
  EndTime = engine::Clock::FrameNow();
  IsPlaying = false;
}

void Game::LeaveOut(engine::TimeSpan away) {
  if (!IsPlaying) return;
  StartTime = StartTime + away;
}

ScoreResult Game::CalculateScore() const {
  // Whole milliseconds, truncated: 30000.9 ms counts as 30000. The local clock can be set back
  // during an attempt (a daylight-saving change, a clock sync); a negative time counts as none, so
  // the score stays within 100 to 1500.
  auto elapsedMs = std::max<int64_t>(static_cast<int64_t>((EndTime - StartTime).TotalMilliseconds()), 0);
  if (TargetGravity == 0 || TargetTimeSeconds == 0) return {0, 0, SpeedPercent};

  // 64-bit so that an absurd designer target cannot overflow.
  int64_t targetMs = static_cast<int64_t>(TargetTimeSeconds) * 1000;
  int64_t score = PartPoints(elapsedMs, targetMs) + PartPoints(GravityCount, TargetGravity) + MinimumScore;
  score = std::clamp<int64_t>(score, MinimumScore, INT_MAX);

  ScoreResult result;
  result.Score = static_cast<int>(score);
  result.Stars = StarsForScore(result.Score);
  result.SpeedPercent = SpeedPercent;
  return result;
}

void Game::SetGlobalSelectedStageForLevel(int level) {
  if (level > LevelCount) return;
  GlobalSelectedStage = level <= LevelsPerStage ? 1 : (level - 1) / LevelsPerStage + 1;
}
