#pragma once

// A level's two targets: the time in whole seconds and the number of gravity inversions.
class ScoreTarget {
 public:
  ScoreTarget(int seconds, int gravity) : Seconds(seconds), Gravity(gravity) {}

  int Seconds;
  int Gravity;
};
