/*
 * Finds levels that amount to the same puzzle by playing the reference replay of one on another.
 * FindSharedSolutions goes through the ordered pairs of existing levels, with a time limit derived
 * from each replay's own input, and files goals as shared solutions and failed runs as errors; a
 * death or a timeout counts as neither. RunDistinctCommand prints the report and derives the
 * status from it.
 */
#include "app/level_distinct.h"

#include "app/level_run.h"
#include "app/level_verify.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

std::string SharedSolution::Line() const {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f s", Seconds);
  return "Level " + std::to_string(SolutionOf) + "'s solution solves Level " + std::to_string(Solves) + " (goal in " +
         seconds + ")";
}

namespace {

bool IsTutorial(int level) { return level == 1 || level == 2; }

// One listed level of the two is enough: asking for level 5 covers its solution on the others and
// theirs on it.
bool Involves(const std::vector<int>& levels, int a, int b) {
  if (levels.empty()) return true;
  return std::find(levels.begin(), levels.end(), a) != levels.end() ||
         std::find(levels.begin(), levels.end(), b) != levels.end();
}

// A foreign solution gets as long as its own input lasts and then a while to roll on: long
// enough for any ending it could bring about, short of the 120 s a reference may take.
constexpr double RollOnSeconds = 20;

// Finds the last frame with input, counting a swipe to its end: one that starts at frame 30 and
// lasts 12 frames gives 42, or 0.7 s at 1/60 s a frame. Without an events array the result is 0,
// which leaves only the roll-on time.
double InputSeconds(const std::string& replay, double frameSeconds) {
  nlohmann::json document = nlohmann::json::parse(replay, nullptr, false);
  long last = 0;
  if (document.is_object() && document["events"].is_array()) {
    for (const nlohmann::json& event : document["events"]) {
      long frame = event.value("frame", 0L);
      if (event.contains("swipe")) frame += event["swipe"].value("frames", 0L);
      last = std::max(last, frame);
    }
  }
  return static_cast<double>(last) * frameSeconds;
}

}  // namespace

DistinctReport FindSharedSolutions(const std::filesystem::path& assets, const std::vector<int>& levels) {
  DistinctReport report;
  std::vector<int> built = ExistingLevels(assets);
  for (int solutionOf : built) {
    std::filesystem::path replayPath = ReferenceReplayPath(assets, solutionOf);
    std::string replay;
    if (!ReadTextFile(replayPath, replay)) {
      // The level's own solution is skipped, but the level is still played with the solutions of
      // others.
      report.Errors.push_back("Level " + std::to_string(solutionOf) + ": no solution file (" + replayPath.string() +
                              ")");
      continue;
    }
    LevelRunSettings settings;
    settings.Assets = assets;
    settings.TimeLimitSeconds = InputSeconds(replay, settings.FrameSeconds) + RollOnSeconds;
    for (int level : built) {
      // A tutorial is left out only as the level being played; its own solution is still tried
      // elsewhere.
      if (level == solutionOf || IsTutorial(level) || !Involves(levels, solutionOf, level)) continue;
      LevelRunResult run = RunLevel(settings, level, replay, replayPath.string());
      ++report.Runs;
      if (run.Result == LevelRunResult::Outcome::Failed) {
        report.Errors.push_back("Level " + std::to_string(level) + ": " + run.Error);
      } else if (run.Result == LevelRunResult::Outcome::Goal) {
        report.Shared.push_back({solutionOf, level, run.Seconds});
      }
    }
  }
  return report;
}

int RunDistinctCommand(const std::filesystem::path& assets, const std::vector<int>& levels) {
  DistinctReport report = FindSharedSolutions(assets, levels);
  for (const std::string& error : report.Errors) std::printf("%s\n", error.c_str());
  for (const SharedSolution& shared : report.Shared) std::printf("%s\n", shared.Line().c_str());
  if (report.Shared.empty() && report.Errors.empty()) {
    std::printf("distinct: no level's solution solves another (%d runs)\n", report.Runs);
    return 0;
  }
  std::printf("distinct: %zu shared solutions, %zu errors (%d runs)\n", report.Shared.size(), report.Errors.size(),
              report.Runs);
  return 1;
}
