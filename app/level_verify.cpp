/*
 * Checks whether a level's designer-set targets suit its reference replay, and words the outcome
 * as one line a level. VerifyLevel plays the replay through RunLevel and stops at the first check
 * that does not hold, adding to the run's description what went wrong. The checks go from reaching
 * the goal, through an identical second run, to the inversion target and then the time target. The
 * time target comes last because its check and its advice are both worked out with the level's
 * inversion target, which must fit first.
 */
#include "app/level_verify.h"

#include "core/game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Tries the numbers 1 to 48 one by one, so gaps in the numbering are skipped, the order is
// ascending whatever the directory's own, and a scene numbered above 48 is not found.
std::vector<int> ExistingLevels(const std::filesystem::path& assets) {
  std::vector<int> levels;
  for (int level = 1; level <= 48; ++level) {
    if (std::filesystem::exists(assets / "scenes" / "Levels" / ("Level" + std::to_string(level) + ".json"))) {
      levels.push_back(level);
    }
  }
  return levels;
}

namespace {

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The score a run of `seconds` with `inversions` earns against the targets, by the game's own formula.
ScoreResult ScoreFor(double seconds, int inversions, int targetSeconds, int targetGravity) {
  // EndTime is set relative to StartTime, so only the span between them carries the run's time. It
  // is rounded to whole milliseconds: 12.3456 s becomes 12346 ms.
  Game game;
  game.TargetTimeSeconds = targetSeconds;
  game.TargetGravity = targetGravity;
  game.GravityCount = inversions;
  game.EndTime = game.StartTime + engine::TimeSpan::FromMilliseconds(std::round(seconds * 1000));
  return game.CalculateScore();
}

// Stars that mean something: the reference earns 3, and the same run 1.5 times as slow, made with
// the inversion target's count, earns 2 at most. So a careless run is told from a good one.
constexpr double SlowRunFactor = 1.5;

// The slow run is scored with targetGravity as its count, not run.Inversions, so it meets the
// inversion target exactly: a 10 s reference is scored again as 15 s with the target's inversions.
bool StarRuleHolds(const LevelRunResult& run, int targetSeconds, int targetGravity) {
  return ScoreFor(run.Seconds, run.Inversions, targetSeconds, targetGravity).Stars == 3 &&
         ScoreFor(run.Seconds * SlowRunFactor, targetGravity, targetSeconds, targetGravity).Stars < 3;
}

// The inversion target: the reference's own count (at least 1), or one more, the slack a level
// entered with gravity up needs (it turns gravity down at its start and counts that).
bool GravityTargetFits(const LevelRunResult& run, int targetGravity) {
  // A reference without inversions gives 1 here, so targets 1 and 2 fit; one with 4 inversions
  // accepts 4 and 5.
  int least = std::max(1, run.Inversions);
  return targetGravity == least || targetGravity == least + 1;
}

std::string GravityTargetAdvice(const LevelRunResult& run) {
  // The same minimum as in GravityTargetFits; if the two drifted apart, the advice would name
  // targets the check refuses.
  int least = std::max(1, run.Inversions);
  return "; TargetGravity " + std::to_string(run.TargetGravity) + " should be " + std::to_string(least) + " or " +
         std::to_string(least + 1) + " (the reference's inversions, or one more for a level entered with gravity up)";
}

// The whole-second time targets that keep the star rule with the level's inversion target,
// as "3 to 4" or "3"; empty when none does.
std::string FittingTimeTargets(const LevelRunResult& run) {
  // 0 means no fit found yet, which cannot clash with a real target since the candidates start at
  // 1.
  int lowest = 0, highest = 0;
  // The search ends one second past the slow run's time, rounded up: for a 10 s reference the slow
  // run takes 15 s, so 1 to 16 are tried.
  int limit = static_cast<int>(std::ceil(run.Seconds * SlowRunFactor)) + 1;
  for (int seconds = 1; seconds <= limit; ++seconds) {
    if (!StarRuleHolds(run, seconds, run.TargetGravity)) continue;
    if (lowest == 0) lowest = seconds;
    highest = seconds;
  }
  if (lowest == 0) return "";
  return lowest == highest ? std::to_string(lowest) : std::to_string(lowest) + " to " + std::to_string(highest);
}

std::string TimeTargetAdvice(const LevelRunResult& run) {
  std::string fitting = FittingTimeTargets(run);
  std::string rule = "the reference earns 3 stars and the same run 1.5 times as slow at most 2";
  if (fitting.empty()) return "; no whole TargetSeconds makes " + rule + " (a longer solution would)";
  return "; TargetSeconds " + std::to_string(run.TargetSeconds) + " should be " + fitting + ", so that " + rule;
}

// The times are compared without a tolerance: both runs get the same settings and input, so even a
// difference in the last bit means the level does not replay the same.
bool SameRun(const LevelRunResult& a, const LevelRunResult& b) {
  return a.Result == b.Result && a.Seconds == b.Seconds && a.Inversions == b.Inversions &&
         a.Score.Score == b.Score.Score;
}

std::string Describe(const LevelRunResult& run) {
  switch (run.Result) {
    case LevelRunResult::Outcome::Goal:
      return "goal in " + Seconds(run.Seconds) + ", " + Plural(run.Inversions, "inversion", "inversions") + ", score " +
             std::to_string(run.Score.Score) + ", " + Plural(run.Score.Stars, "star", "stars");
    case LevelRunResult::Outcome::Died:
      return "died after " + Seconds(run.Seconds) + " (" + Plural(run.Inversions, "inversion", "inversions") + ")";
    case LevelRunResult::Outcome::TimedOut:
      return "time out after 120 s";
    case LevelRunResult::Outcome::Failed:
      break;
  }
  return run.Error;
}

}  // namespace

LevelVerdict VerifyLevel(const std::filesystem::path& assets, int level) {
  LevelVerdict verdict;
  std::string prefix = "Level " + std::to_string(level) + ": ";
  std::filesystem::path scenePath = assets / "scenes" / "Levels" / ("Level" + std::to_string(level) + ".json");
  if (!std::filesystem::exists(scenePath)) {
    verdict.Line = prefix + "no such level (" + scenePath.string() + ")";
    return verdict;
  }
  std::filesystem::path replayPath = ReferenceReplayPath(assets, level);
  std::string replay;
  if (!ReadTextFile(replayPath, replay)) {
    verdict.Line = prefix + "no solution file (" + replayPath.string() + ")";
    return verdict;
  }
  LevelRunSettings settings;
  settings.Assets = assets;
  LevelRunResult run = RunLevel(settings, level, replay, replayPath.string());
  verdict.Line = prefix + Describe(run);
  // The checks below need the time and inversions of a finished run; for other outcomes the
  // description is already the reason.
  if (run.Result != LevelRunResult::Outcome::Goal) return verdict;

  // The second run follows in the same process, so state left behind by the first that changes the
  // result shows up here too.
  if (!SameRun(run, RunLevel(settings, level, replay, replayPath.string()))) {
    verdict.Line += "; a second run ends differently";
    return verdict;
  }
  if (!GravityTargetFits(run, run.TargetGravity)) {
    verdict.Line += GravityTargetAdvice(run);
    return verdict;
  }
  if (!StarRuleHolds(run, run.TargetSeconds, run.TargetGravity)) {
    verdict.Line += TimeTargetAdvice(run);
    return verdict;
  }
  // Passed starts false and is set only here, so each early return above counts as a failure.
  verdict.Passed = true;
  return verdict;
}

int RunVerifyCommand(const std::filesystem::path& assets, std::vector<int> levels) {
  if (levels.empty()) levels = ExistingLevels(assets);
  if (levels.empty()) {
    std::fprintf(stderr, "quillmere: no levels under %s\n", (assets / "scenes" / "Levels").string().c_str());
    return 1;
  }
  bool allPassed = true;
  for (int level : levels) {
    LevelVerdict verdict = VerifyLevel(assets, level);
    std::printf("%s\n", verdict.Line.c_str());
    // Flushed line by line, so finished levels show at once even when the output goes to a pipe or
    // a file.
    std::fflush(stdout);
    // VerifyLevel has already run by now, so one failure does not keep the later levels from being
    // played and reported.
    allPassed = allPassed && verdict.Passed;
  }
  return allPassed ? 0 : 1;
}
