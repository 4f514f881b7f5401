#pragma once
#include "core/ball_pose.h"
#include "platform/scene/math.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A level's best run as the game keeps it beside the progress. It holds everything that playing
// it again needs to give the same result: what the level started from (gravity, the first-drag
// state, the canvas the HUD was laid out on), the length of every frame since the level's scene
// started (a player's frames are not 1/60 s each) and each frame's pointer input in the format of
// a replay file. It also holds the result the run earned and the main ball's pose at every frame
// from the winning attempt's launch on, which the ghost plays back.
struct BestRun {
  int Level = 0;
  bool GravityUp = false;                 // process-wide gravity pointed up when the level started
  bool FirstDrag = false;                 // the launch could still be the first drag of the game's run
  engine::Vec2 Canvas{1080.0f, 1920.0f};  // reference pixels
  // The game speed the run was played at, percent: it is lived again at this speed whatever the
  // player's setting. Runs kept before the assist have none and were played at 100.
  int SpeedPercent = 100;
  std::vector<double> FrameSeconds;  // the player's time, [0] is the scene's first frame
  nlohmann::json Replay = {{"events", nlohmann::json::array()}};
  long LaunchFrame = 0;  // the winning attempt's launch, counted from 1 like the replay's frames
  int TimeMs = 0;
  int Inversions = 0;
  int Score = 0;
  int Stars = 0;
  std::vector<BallPose> Poses;  // [0] at LaunchFrame, one a frame up to the result

  // A run is at most this many frames: ten minutes at 120 frames a second.
  static constexpr size_t MaxFrames = 72'000;

  std::string ToText() const;
  // False and `problem` ("/frames/12: expected a frame length in seconds") for a document that is
  // no kept run.
  static bool FromText(const std::string& text, BestRun& run, std::string& problem);
};

// Where kept runs live: `runs/LevelN.json` in the preference store's folder, written the way the
// store writes (atomic, synced). A store without a file (tests, a store running in memory only)
// keeps them in memory for the process. A run file that cannot be read as a run is moved aside as
// `runs/LevelN.damaged-K.json` with one error line; the progress is another file and never
// touched.
class BestRunStore {
 public:
  // False when the write-out failed (logged); the previous run, if any, stays.
  static bool Keep(const BestRun& run);
  static std::optional<BestRun> Find(int level);
  // The kept run's text as it is kept, unread (empty when there is none): what a post sends.
  static std::string TextOf(int level);
  // The file of a level's run, or empty while runs are kept in memory.
  static std::filesystem::path FileOf(int level);
};
