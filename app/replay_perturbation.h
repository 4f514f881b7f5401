#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>

// How far a human hand strays from a recorded solution. A launch's speed is its distance over
// its duration, so one frame more or less of a 14-frame swipe changes the push by about 7 %.
struct HandVariation {
  double SwipeAngleDegrees = 3;    // the swipe turns up to this much either way
  double SwipeLengthShare = 0.05;  // and grows or shrinks by up to this share
  int SwipeFrames = 2;             // and lasts up to this many frames more or less
  int TapFrames = 4;               // a tap comes up to this many frames early or late
};

// A small, fully specified random source (the standard distributions differ between libraries;
// the same seed must give the same figure everywhere).
class HandRandom {
 public:
  explicit HandRandom(uint64_t seed) : _state(seed) {}
  // Uniform in [-limit, limit].
  double Within(double limit);
  // Uniform among the integers -limit to limit.
  int WithinWhole(int limit);

 private:
  uint64_t Next();
  uint64_t _state;
};

// A copy of the replay document with every swipe and tap moved as a hand would move it; other
// events (raw down, move and up, clicks, keys) stay as they are.
//
// With `gameSpeed` below 1 the copy is for a run of the game slowed down, its frames the
// reference's (1/60 s of game time, longer in real time): the hand's errors are real time, so a
// tap's error and a swipe's duration shrink to that share of frames (rounded), and a swipe ends
// where the reference's does, moved only by its own change of duration. At 1 this is the plain
// variation.
nlohmann::json PerturbReplay(const nlohmann::json& replay, const HandVariation& variation, HandRandom& random,
                             double gameSpeed = 1.0);
