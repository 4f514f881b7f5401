#pragma once
#include "core/score_result.h"
#include "platform/system/clock.h"

#include <string>

// One attempt at one level: its targets, the gravity inversions made, when play started and
// ended, and its phase. Also holds the few values that travel between screens for the whole run.
//
// Phases: waiting for the launch swipe (IsStarting), playing (IsPlaying), ended (neither).
class Game {
 public:
  static constexpr int LevelCount = 48;
  static constexpr int StageCount = 4;
  static constexpr int LevelsPerStage = 12;

  // Process-wide, kept across scenes (registered with engine::ProcessState as "game"):
  // The stage the stage and level screens show, 1 to 4; 0 until something sets it.
  static int GlobalSelectedStage;
  // The level last chosen on the level screen.
  static int GlobalSelectedLevel;
  // Opens every stage and level; nothing in the game sets it.
  static bool GlobalTestMode;
  // True until the first finished drag of the run.
  static bool GlobalIsFirstDrag;

  int Level = 0;
  int GravityCount = 0;
  engine::LocalTime StartTime;
  engine::LocalTime EndTime;
  int TargetGravity = 0;
  int TargetTimeSeconds = 0;
  bool IsStarting = false;
  bool IsPlaying = false;
  bool Died = false;
  // The game speed the attempt is played at (AppSettings::GameSpeedPercent when the level woke).
  // Its times are game time: a slower game costs no points for the slowness itself.
  int SpeedPercent = 100;

  // Back to waiting for the launch swipe; the level, its targets and the timestamps stay.
  void Reset();
  // Only while waiting for the launch: starts the clock.
  void StartPlaying();
  // Only while playing: stops the clock. A second call keeps the first end time.
  void EndPlaying();
  // Only while playing: the game spent `away` in the background, which is no play time, so the
  // start moves on by it.
  void LeaveOut(engine::TimeSpan away);
  // The score of the attempt from its time and inversions against the targets; (0, 0) when a
  // target is 0. Carries the attempt's speed. Changes nothing.
  ScoreResult CalculateScore() const;

  // Stage 1 for levels up to 12 (0 and negatives included), 2, 3 and 4 for the following twelves;
  // levels above 48 leave the selection as it is.
  static void SetGlobalSelectedStageForLevel(int level);
};
