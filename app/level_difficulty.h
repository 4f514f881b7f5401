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

// Plays `runs` variations of level `level`'s reference replay, each moved as a hand would
// (HandVariation), and counts those that reach the goal. The same seed gives the same figure.
DifficultyFigure MeasureDifficulty(const std::filesystem::path& assets, int level, int runs, uint64_t seed,
                                   const HandVariation& variation = {});

// "Level 3: 62.5% of 300 perturbed runs reach the goal" a level; status 1 when one cannot be measured.
int RunDifficultyCommand(const std::filesystem::path& assets, const std::vector<int>& levels, int runs, uint64_t seed);
