#pragma once
#include <cmath>

// Rounds to the nearest integer with an exact half going to the even neighbour (62.5 gives 62,
// 187.5 gives 188), whatever the floating-point environment's rounding mode is.
inline double RoundHalfToEven(double value) {
  double below = std::floor(value);
  double fraction = value - below;
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}
