#pragma once
#include <optional>

// The level designer's commands of the game binary:
//
//   quillmere verify [N ...]        plays each level's reference replay headless; status 1 if one fails
//   quillmere difficulty N [...]    the share of hand-like variations of it that still win, with a
//                                   later launch and with the first launch after the game starts
//   quillmere distinct [N ...]      every level's solution played on every other level; status 1
//                                   if one solves another
//   quillmere check                 validates every scene and prefab; status 2 on any problem
//
// Each also takes --assets DIR. nullopt when the command line names none of them (a game run).
std::optional<int> RunDesignerTool(int argc, const char* const* argv);

// Their usage lines, for the game's --help.
const char* DesignerToolsUsage();
