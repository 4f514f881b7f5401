#pragma once

// The player's settings, each one integer in the preference store. Nothing is held in memory:
// every read goes to the store, and every write goes to it at once followed by the store's
// explicit write-out (also when the value did not change).
class AppSettings {
 public:
  // "Sound", default on. Shown and written by the options dialog only.
  static bool Sound();
  static void SetSound(bool on);
  // "PostScores", default on: results go to the online leaderboards only while it is on.
  static bool PostScores();
  static void SetPostScores(bool on);
  // "ReduceMotion", default off (a store from before it reads as off): a view turn is shown as a
  // cross-fade between the two sides instead of a spin. Shown and written by the options dialog.
  static bool ReduceMotion();
  static void SetReduceMotion(bool on);
  // "Ghost", default on: a level with a kept best run shows its ghost ball.
  static bool Ghost();
  static void SetGhost(bool on);
  // "RateNagCounter", default 0: main-menu starts counted while the player has not rated.
  static int RateNagCounter();
  static void SetRateNagCounter(int count);
  // "HasRated", default off: set once the player followed a rate button to the store page.
  static bool HasRated();
  static void SetHasRated(bool rated);

  // "GameSpeed", in percent of the normal speed: 100 (the default, and what any value other than
  // the offered ones reads as), 80 or 60. Below 100 a level runs slower in real time and its
  // results are assisted. Shown and written by the options dialog.
  static constexpr int GameSpeeds[] = {100, 80, 60};
  static int GameSpeedPercent();
  static void SetGameSpeedPercent(int percent);
  // "Haptics", default on: a short vibration on death and at the goal where the device has one.
  static bool Haptics();
  static void SetHaptics(bool on);
};
