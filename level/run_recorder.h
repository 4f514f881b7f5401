#pragma once
#include "core/best_run.h"
#include "platform/input/input.h"

#include <string>

class Game;
struct ScoreResult;

// Records a level's run from its scene's first frame, the way a kept best run holds it: each
// frame's length and pointer events, and from each launch on the main ball's pose a frame. A run
// that cannot be played again to the same result is spoiled and never kept: one with time away
// (hidden frames), one whose canvas changed shape (the HUD's buttons would move), one longer than
// BestRun::MaxFrames.
class RunRecorder {
 public:
  void Begin(int level, bool gravityUp, bool firstDrag, engine::Vec2 canvas);
  // Frame `frame` of the scene (from 1): its length in seconds as the engine was given it, and
  // its pointer events in reference pixels.
  void RecordFrame(long frame, double seconds, const std::vector<engine::PointerInput>& events, engine::Vec2 canvas);
  // A launch in frame `frame`: the poses start again there.
  void MarkLaunch(long frame);
  // The main ball's pose in the frame just recorded; ignored before the first launch.
  void RecordPose(const BallPose& pose);
  void Spoil(const std::string& reason);
  bool IsSpoiled() const { return !_spoiled.empty(); }
  const std::string& SpoiledReason() const { return _spoiled; }

  // The run so far as the finished attempt's best run.
  BestRun Finish(const Game& game, const ScoreResult& result) const;

 private:
  BestRun _run;
  bool _launched = false;
  std::string _spoiled;
};
