#pragma once

// What a finished attempt is worth: 100 to 1500 points and 1 to 3 stars. Stars 0 is the
// no-score result of a level without targets.
struct ScoreResult {
  int Score = 0;
  int Stars = 0;
};
