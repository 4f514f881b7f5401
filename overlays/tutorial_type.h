#pragma once
#include <initializer_list>

// Which hint the tutorial overlay plays.
enum class TutorialType {
  SwipeRightStart = 0,   // launch hint, the hand sweeps from left to right
  SwipeLeftStart = 1,    // launch hint, the hand sweeps from right to left
  TapInvertGravity = 2,  // the tapping hand of the gravity-tap tutorial
};
inline constexpr std::initializer_list<const char*> TutorialTypeNames = {"SwipeRightStart", "SwipeLeftStart",
                                                                         "TapInvertGravity"};
