#pragma once
#include "app/replay_perturbation.h"

#include <filesystem>
#include <string>
#include <vector>

struct DifficultyFigure {
  bool Measured = false;  // false: the reference itself could not be played (Error says why)
  int Runs = 0;
  int Reached = 0;  // runs that reached the goal
  std::string Error;
  double Share() const { return Runs > 0 ? 100.0 * Reached / Runs : 0.0; }
};

// Which launch the variations make.
enum class LaunchStrength {
  Later,               // on a retry or any later level: what the reference replays are written for
  FirstAfterGameStart  // the first drag of a fresh run of the game, counted 2.5 times as fast
};

// Plays `runs` variations of level `level`'s reference replay, each moved as a hand would
// (HandVariation), and counts those that reach the goal. The same seed gives the same figure,
// and both launch strengths play the same variations. At a `speedPercent` below 100 the game runs
// slowed down (the options' assist) and the hand keeps its real-time errors (PerturbReplay).
DifficultyFigure MeasureDifficulty(const std::filesystem::path& assets, int level, int runs, uint64_t seed,
                                   LaunchStrength launch = LaunchStrength::Later, const HandVariation& variation = {},
                                   int speedPercent = 100);

// "Level 3: 62.5% of 300 perturbed runs reach the goal; 40.0% with the first launch after the
// game starts" a level (with " at 60% game speed" below 100); status 1 when one cannot be
// measured.
int RunDifficultyCommand(const std::filesystem::path& assets, const std::vector<int>& levels, int runs, uint64_t seed,
                         int speedPercent = 100);
