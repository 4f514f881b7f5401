#pragma once
#include "core/score_result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct BestRun;

// One level played headless from a replay, the way the designer tools measure a level: a fresh
// engine on the simulated 60 fps clock (the frame length the reference replays are written for),
// gravity down, and by default the first-drag factor already spent, so the launch is the one a
// player makes on a retry or on any later level.
struct LevelRunResult {
  enum class Outcome { Goal, Died, TimedOut, Failed };
  Outcome Result = Outcome::Failed;
  double Seconds = 0;  // from the launch to the goal (as the game times it) or to the death (in frames)
  int Inversions = 0;
  ScoreResult Score;
  // The level controller's designer-set targets, as the scene set them.
  int TargetSeconds = 0;
  int TargetGravity = 0;
  std::string Error;  // Failed: the scene or replay that could not be used
  // With LevelRunSettings::DigestBodies: FNV-1a (64 bits) of every rigid body's "body" trace line
  // after every physics step (position, rotation, velocities to the bit), and how many lines.
  uint64_t BodyDigest = 0;
  long BodyLines = 0;
};

struct LevelRunSettings {
  std::filesystem::path Assets;
  double FrameSeconds = 0.0166667;
  // How much simulated time the run may take before it counts as timed out.
  double TimeLimitSeconds = 120;
  // False: the launch is the first drag after the game starts, 2.5 times as strong as a later one
  // (what a returning player makes on whatever level they open first).
  bool FirstDragSpent = true;
  // A kept run's frames: when not empty, frame N is given FrameLengths[N - 1] seconds of the
  // player's time (at SpeedPercent, the run's own) and the run ends after the last one
  // (FrameSeconds and TimeLimitSeconds are then unused).
  std::vector<double> FrameLengths;
  // Process-wide gravity pointing up when the level starts (an earlier level ended so).
  bool GravityUp = false;
  // The canvas the HUD is laid out on, reference pixels (a landscape window's is wider).
  float CanvasWidth = 1080.0f;
  float CanvasHeight = 1920.0f;
  // Digest the whole body trace of the run (LevelRunResult::BodyDigest).
  bool DigestBodies = false;
  // The player's game speed (the options' assist: 100, 80 or 60). Below 100 FrameSeconds is the
  // real length of a frame, and the game lives through that share of it; the time limit is game
  // time.
  int SpeedPercent = 100;

  // Plays as `run` was played: its frames, speed, first drag, gravity and canvas.
  void PlayAsKept(const BestRun& run);
};

// The reference replay of level `level` under `assets`: replays/Level7.json.
std::filesystem::path ReferenceReplayPath(const std::filesystem::path& assets, int level);

// Plays `replayText` (a replay document; `replayName` names it in errors) on level `level` until
// the ball reaches the goal, dies, or the time limit passes.
LevelRunResult RunLevel(const LevelRunSettings& settings, int level, const std::string& replayText,
                        const std::string& replayName);

// Reads a whole text file; false when it cannot be read.
bool ReadTextFile(const std::filesystem::path& path, std::string& text);
