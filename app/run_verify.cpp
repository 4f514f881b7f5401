#include "app/run_verify.h"

#include "core/best_run.h"

#include <cstdio>

namespace {

std::string Claim(int timeMs, int inversions, int score, int stars) {
  char text[160];
  std::snprintf(text, sizeof text, "goal in %.3f s, %d %s, score %d, %d %s", timeMs / 1000.0, inversions,
                inversions == 1 ? "inversion" : "inversions", score, stars, stars == 1 ? "star" : "stars");
  return text;
}

std::string Outcome(const LevelRunResult& run) {
  switch (run.Result) {
    case LevelRunResult::Outcome::Goal:
      return Claim(static_cast<int>(run.Seconds * 1000.0 + 0.5), run.Inversions, run.Score.Score, run.Score.Stars);
    case LevelRunResult::Outcome::Died:
      return "the ball dies and the run ends before any goal";
    case LevelRunResult::Outcome::TimedOut:
      return "the run's frames end before a finished attempt";
    case LevelRunResult::Outcome::Failed:
      break;
  }
  return run.Error;
}

}  // namespace

LevelVerdict VerifyKeptRun(const std::filesystem::path& assets, const std::string& runText,
                           const std::string& runName) {
  LevelVerdict verdict;
  BestRun run;
  std::string problem;
  if (!BestRun::FromText(runText, run, problem)) {
    verdict.Line = runName + ": not a kept run: " + problem;
    return verdict;
  }
  std::string prefix = "Level " + std::to_string(run.Level) + " run: ";
  LevelRunSettings settings;
  settings.Assets = assets;
  settings.FrameLengths = run.FrameSeconds;
  settings.FirstDragSpent = !run.FirstDrag;
  settings.GravityUp = run.GravityUp;
  settings.CanvasWidth = run.Canvas.x;
  settings.CanvasHeight = run.Canvas.y;
  LevelRunResult played = RunLevel(settings, run.Level, run.Replay.dump(), runName + ": /replay");
  std::string claimed = Claim(run.TimeMs, run.Inversions, run.Score, run.Stars);
  if (played.Result == LevelRunResult::Outcome::Failed) {
    verdict.Line = prefix + "refused: " + played.Error;
    return verdict;
  }
  // The attempt line's milliseconds are whole, so the comparison is exact.
  bool same = played.Result == LevelRunResult::Outcome::Goal &&
              static_cast<int>(played.Seconds * 1000.0 + 0.5) == run.TimeMs && played.Inversions == run.Inversions &&
              played.Score.Score == run.Score && played.Score.Stars == run.Stars;
  if (!same) {
    verdict.Line = prefix + "refused: it claims " + claimed + ", but replayed " + Outcome(played);
    return verdict;
  }
  verdict.Passed = true;
  verdict.Line = prefix + claimed;
  return verdict;
}

int RunVerifyRunCommand(const std::filesystem::path& assets, const std::filesystem::path& file) {
  std::string text;
  if (!ReadTextFile(file, text)) {
    std::fprintf(stderr, "quillmere: cannot read %s\n", file.string().c_str());
    return 2;
  }
  LevelVerdict verdict = VerifyKeptRun(assets, text, file.string());
  std::printf("%s\n", verdict.Line.c_str());
  return verdict.Passed ? 0 : 1;
}
