/*
 * Estimates how forgiving a level is by playing varied copies of its reference replay and counting
 * the goals. MeasureDifficulty plays the reference itself first, then each variation under the
 * same settings. RunDifficultyCommand does this for both launch strengths, skipping the second
 * when the first cannot be measured, and prints one line a level.
 */
#include "app/level_difficulty.h"

#include "app/level_run.h"

#include <nlohmann/json.hpp>

#include <cstdio>

DifficultyFigure MeasureDifficulty(const std::filesystem::path& assets, int level, int runs, uint64_t seed,
                                   LaunchStrength launch, const HandVariation& variation, int speedPercent) {
  DifficultyFigure figure;
  std::filesystem::path replayPath = ReferenceReplayPath(assets, level);
  std::string text;
  if (!ReadTextFile(replayPath, text)) {
    figure.Error = "no solution file (" + replayPath.string() + ")";
    return figure;
  }
  nlohmann::json reference = nlohmann::json::parse(text, nullptr, false);
  LevelRunSettings settings;
  settings.Assets = assets;
  settings.FirstDragSpent = launch == LaunchStrength::Later;
  settings.SpeedPercent = speedPercent;
  double gameSpeed = speedPercent / 100.0;
  // At 60 percent a frame of 1/60 s becomes 1/36 s of real time; RunLevel applies the percentage
  // again and gets back 1/60 s of game time.
  if (speedPercent != 100 && !reference.is_discarded()) {
    // The reference's frames stay game frames of 1/60 s; in real time they last longer.
    settings.FrameSeconds /= gameSpeed;
    HandRandom still(0);
    text = PerturbReplay(reference, {0, 0, 0, 0}, still, gameSpeed).dump();
  }
  LevelRunResult check = RunLevel(settings, level, text, replayPath.string());
  // Only a reference that cannot be played stops here; one that dies or times out is still varied.
  if (check.Result == LevelRunResult::Outcome::Failed) {
    figure.Error = check.Error;
    return figure;
  }
  // The level is part of the seed but the launch strength is not, which is why both strengths meet
  // the same variations.
  HandRandom random(seed * 1000003ULL + static_cast<uint64_t>(level));
  for (int run = 0; run < runs; ++run) {
    std::string perturbed = PerturbReplay(reference, variation, random, gameSpeed).dump();
    LevelRunResult result = RunLevel(settings, level, perturbed, replayPath.string() + " (varied)");
    // Measured stays false on this return, even if Runs and Reached already hold counts.
    if (result.Result == LevelRunResult::Outcome::Failed) {
      figure.Error = result.Error;
      return figure;
    }
    figure.Reached += result.Result == LevelRunResult::Outcome::Goal;
    ++figure.Runs;
  }
  figure.Measured = true;
  return figure;
}

int RunDifficultyCommand(const std::filesystem::path& assets, const std::vector<int>& levels, int runs, uint64_t seed,
                         int speedPercent) {
  bool allMeasured = true;
  std::string speed = speedPercent == 100 ? "" : " at " + std::to_string(speedPercent) + "% game speed";
  for (int level : levels) {
    DifficultyFigure later = MeasureDifficulty(assets, level, runs, seed, LaunchStrength::Later, {}, speedPercent);
    DifficultyFigure first = later.Measured ? MeasureDifficulty(assets, level, runs, seed,
                                                                LaunchStrength::FirstAfterGameStart, {}, speedPercent)
                                            : later;
    if (later.Measured && first.Measured) {
      std::printf(
          "Level %d: %.1f%% of %d perturbed runs reach the goal; %.1f%% with the first launch after the game "
          "starts%s\n",
          level, later.Share(), later.Runs, first.Share(), speed.c_str());
    } else {
      std::printf("Level %d: cannot measure: %s\n", level, (later.Measured ? first : later).Error.c_str());
      allMeasured = false;
    }
    // Each level takes many runs, so its line is pushed out before the next begins.
    std::fflush(stdout);
  }
  return allMeasured ? 0 : 1;
}
