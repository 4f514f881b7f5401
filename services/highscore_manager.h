#pragma once
#include "core/score_result.h"

#include <functional>

// Stores a finished level's result as the level's new best and posts the player's standing
// (total, average, levels cleared) to the online leaderboards.
class HighscoreManager {
 public:
  // `currentScore` receives the level's best before this call (0 if never finished), whatever
  // happens. A result better than that best is stored; with `alwaysPost` the call goes on even
  // when it is not better, but a stored best is never replaced by a lower one.
  //
  // An assisted result (played below full speed) is stored like any other, with its mark
  // (AssistedResults); a later full-speed result at least as good replaces it and the mark.
  //
  // Once stored, and only while signed in with posting on and the result is not assisted, posts
  // the standing without the assisted bests: the total (with `callback`, which the platform calls
  // once with the post's outcome), the average and, on the level's first completion (or its first
  // at full speed), the number of finished levels. `callback` is never called otherwise.
  //
  // A stored result is written out at once; whether the disk took it is
  // engine::Preferences::Store().IsKeptOnDisk() (a failed write-out is retried later).
  //
  // Returns false when nothing was stored: not better without `alwaysPost`, or no record for
  // `level`. A damaged stored progress value is recovered first (see the source).
  static bool HandleScore(int level, const ScoreResult& result, int& currentScore, std::function<void(bool)> callback,
                          bool alwaysPost);
};
