#include "app/level_verify.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

// The targets a reference run allows: from its own figure up to 1.5 times it, rounded up; an
// inversion target of 0 would give no score at all, so 1 at least.
struct TargetRange {
  int MinSeconds, MaxSeconds, MinGravity, MaxGravity;
};

TargetRange TargetRangeFor(double seconds, int inversions) {
  TargetRange range;
  range.MinSeconds = std::max(1, static_cast<int>(std::ceil(seconds)));
  range.MaxSeconds = std::max(1, static_cast<int>(std::ceil(seconds * 1.5)));
  range.MinGravity = std::max(1, inversions);
  range.MaxGravity = std::max(1, static_cast<int>(std::ceil(inversions * 1.5)));
  return range;
}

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
  if (run.Result != LevelRunResult::Outcome::Goal) return verdict;

  if (!SameRun(run, RunLevel(settings, level, replay, replayPath.string()))) {
    verdict.Line += "; a second run ends differently";
    return verdict;
  }
  if (run.Score.Stars < 3) {
    verdict.Line += "; the reference must earn 3 stars";
    return verdict;
  }
  TargetRange range = TargetRangeFor(run.Seconds, run.Inversions);
  if (run.TargetSeconds < range.MinSeconds || run.TargetSeconds > range.MaxSeconds) {
    verdict.Line += "; TargetSeconds " + std::to_string(run.TargetSeconds) + " should lie in " +
                    std::to_string(range.MinSeconds) + " to " + std::to_string(range.MaxSeconds);
    return verdict;
  }
  if (run.TargetGravity < range.MinGravity || run.TargetGravity > range.MaxGravity) {
    verdict.Line += "; TargetGravity " + std::to_string(run.TargetGravity) + " should lie in " +
                    std::to_string(range.MinGravity) + " to " + std::to_string(range.MaxGravity);
    return verdict;
  }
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
    std::fflush(stdout);
    allPassed = allPassed && verdict.Passed;
  }
  return allPassed ? 0 : 1;
}
