#pragma once
#include "core/game.h"
#include "platform/system/clock.h"

// A finished attempt on `level` against targets of 20 s and 4 inversions, as the result panel is
// handed it: `seconds` taken (ending now) with `inversions` gravity flips.
inline Game FinishedGame(int level, double seconds, int inversions = 4) {
  Game game;
  game.Level = level;
  game.TargetGravity = 4;
  game.TargetTimeSeconds = 20;
  game.GravityCount = inversions;
  game.StartTime = engine::Clock::Now();
  game.EndTime = game.StartTime + engine::TimeSpan::FromSeconds(seconds);
  return game;
}
