#pragma once

// What a finished attempt is worth: 100 to 1500 points and 1 to 3 stars. Stars 0 is the
// no-score result of a level without targets. SpeedPercent is the game speed it was earned at:
// below 100 the result is assisted (stored with its mark, never posted online).
struct ScoreResult {
  int Score = 0;
  int Stars = 0;
  int SpeedPercent = 100;

  bool IsAssisted() const { return SpeedPercent < 100; }
  // Whether this result takes the place of a stored best of `bestScore`: a higher score, or, over
  // a best earned assisted, one as high earned at full speed (which takes its mark away too).
  bool Beats(int bestScore, bool bestAssisted) const {
    return Score > bestScore || (bestAssisted && !IsAssisted() && Score >= bestScore);
  }
};
