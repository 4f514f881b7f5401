/*
 * Builds up a BestRun frame by frame. Begin resets it, RecordFrame appends frame lengths and
 * pointer events, RecordPose adds poses once MarkLaunch has been called, and Finish fills the
 * result into a copy. Spoil drops what was gathered and blocks further frames and poses until the
 * next Begin.
 */
#include "level/run_recorder.h"

#include "core/game.h"

namespace {

const char* KindName(engine::PointerInput::Kind kind) {
  switch (kind) {
    case engine::PointerInput::Kind::Down:
      return "down";
    case engine::PointerInput::Kind::Move:
      return "move";
    case engine::PointerInput::Kind::Up:
      break;
  }
  return "up";
}

}  // namespace

void RunRecorder::Begin(int level, bool gravityUp, bool firstDrag, engine::Vec2 canvas) {
  _run = BestRun{};
  _run.Level = level;
  _run.GravityUp = gravityUp;
  _run.FirstDrag = firstDrag;
  _run.Canvas = canvas;
  _launched = false;
  _spoiled.clear();
}

void RunRecorder::RecordFrame(long frame, double seconds, const std::vector<engine::PointerInput>& events,
                              engine::Vec2 canvas) {
  if (IsSpoiled()) return;
  // Frames must follow on without a gap: with 10 lengths stored only frame 11 is accepted, so a
  // skipped or repeated one spoils the run.
  if (frame != static_cast<long>(_run.FrameSeconds.size()) + 1) return Spoil("frames went by unrecorded (time away)");
  if (canvas != _run.Canvas) return Spoil("the window changed shape");
  if (_run.FrameSeconds.size() >= BestRun::MaxFrames) return Spoil("longer than a run is kept");
  _run.FrameSeconds.push_back(seconds);
  auto& list = _run.Replay["events"];
  for (const engine::PointerInput& event : events) {
    // Floats carried as doubles read back to the same float.
    list.push_back({{"frame", frame}, {KindName(event.Type), {event.Position.x, event.Position.y}}});
  }
}

void RunRecorder::MarkLaunch(long frame) {
  _launched = true;
  _run.LaunchFrame = frame;
  // A relaunch discards the earlier poses, while frame lengths and events carry on from the
  // scene's first frame.
  _run.Poses.clear();
}

void RunRecorder::RecordPose(const BallPose& pose) {
  if (_launched && !IsSpoiled()) _run.Poses.push_back(pose);
}

void RunRecorder::Spoil(const std::string& reason) {
  // The first reason stands; later ones are ignored.
  if (IsSpoiled()) return;
  _spoiled = reason;
  _run.FrameSeconds.clear();
  _run.Poses.clear();
  _run.Replay["events"] = nlohmann::json::array();
}

BestRun RunRecorder::Finish(const Game& game, const ScoreResult& result) const {
  BestRun run = _run;
  run.TimeMs = static_cast<int>((game.EndTime - game.StartTime).TotalMilliseconds());
  run.Inversions = game.GravityCount;
  run.Score = result.Score;
  run.Stars = result.Stars;
  run.SpeedPercent = game.SpeedPercent;
  return run;
}
