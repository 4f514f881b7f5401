#pragma once
#include "app/level_verify.h"
#include "platform/system/game_services.h"

#include <filesystem>
#include <string>

// What playing a kept best run again proves: the run is played headless from what it started
// from, frame by frame with its own frame lengths, and the result it earns must be the one it
// claims (time to the millisecond, inversions, score and stars). A forged run (a claim its input
// does not earn, or input edited after the fact) is refused.
// The run is played at the game speed it was played at; an assisted one passes as what it is.
// Line: "Level 3 run: goal in 12.34 s, 4 inversions, score 1012, 3 stars" (", assisted at 60 %
// game speed" after an assisted one) or why it is refused.
LevelVerdict VerifyKeptRun(const std::filesystem::path& assets, const std::string& runText, const std::string& runName);

// `quillmere verify --run FILE`: one line; status 0 when the run earns what it claims, 1 when it
// does not, 2 when the file cannot be read.
int RunVerifyRunCommand(const std::filesystem::path& assets, const std::filesystem::path& file);

// The game-services stand-in's check of a posted run: `binary verify --run` replays it in a
// process of its own (a replay resets the process-wide state a running game stands on), and the
// run earns what it claims when that exits with 0. The run goes through a temporary file. A run
// played with assist is refused unplayed: no leaderboard figure is an assisted one.
engine::GameServices::RunVerdict CheckRunInOwnProcess(const std::filesystem::path& binary,
                                                      const std::filesystem::path& assets, const std::string& runText);
