#pragma once
#include "app/level_run.h"

#include <filesystem>
#include <string>
#include <vector>

// The numbers of the levels whose scene file exists under `assets`, in order.
std::vector<int> ExistingLevels(const std::filesystem::path& assets);

// What a level's reference replay proves.
struct LevelVerdict {
  bool Passed = false;
  // "Level 3: goal in 12.34 s, 4 inversions, score 1012, 3 stars", or why it failed.
  std::string Line;
};

// Plays level `level`'s reference replay twice (it must reach the goal the same way both times)
// and holds the result against the level's targets: the inversion target is the reference's
// inversions (at least 1) or one more, and the time target makes the reference earn 3 stars and
// the same run 1.5 times as slow, with the target's inversions, 2 at most. A failing line says
// which target to set.
LevelVerdict VerifyLevel(const std::filesystem::path& assets, int level);

// One line a level (all existing levels when `levels` is empty); status 1 if any fails.
int RunVerifyCommand(const std::filesystem::path& assets, std::vector<int> levels);
