#pragma once
#include <filesystem>
#include <string>
#include <vector>

// One level's reference solution winning on another level: the two are one puzzle.
struct SharedSolution {
  int SolutionOf = 0;
  int Solves = 0;
  double Seconds = 0;
  std::string Line() const;  // "Level 6's solution solves Level 4 (goal in 3.20 s)"
};

struct DistinctReport {
  std::vector<SharedSolution> Shared;
  std::vector<std::string> Errors;  // a scene or replay that could not be played
  int Runs = 0;
};

// Plays every built level's reference solution (first drag spent) on every other built level.
// With `levels` given, only the pairs that involve one of them. The tutorials, levels 1 and 2,
// are there to be solved by any launch and a tap, so no solution counts against them.
DistinctReport FindSharedSolutions(const std::filesystem::path& assets, const std::vector<int>& levels);

// A line for each shared solution and a summary; status 1 on any shared solution or error.
int RunDistinctCommand(const std::filesystem::path& assets, const std::vector<int>& levels);
