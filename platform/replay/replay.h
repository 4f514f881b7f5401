#pragma once
#include "platform/input/input.h"
#include "platform/scene/math.h"
#include "platform/system/clock.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

// Input from a replay file, for scripted runs and tests:
//
//   {"events": [
//     {"frame": 30, "tap": [540, 960]},
//     {"frame": 60, "swipe": {"from": [540, 400], "to": [900, 400], "frames": 6}},
//     {"frame": 90, "click": "ResetButton"},
//     {"frame": 120, "key": "back"},
//     {"frame": 150, "down": [100, 100]}, {"frame": 151, "move": [140, 100]}, {"frame": 152, "up": [140, 100]},
//     {"frame": 200, "away": 4.5}
//   ]}
//
// Positions are reference pixels of the canvas (origin bottom left, y up). Frames count from 1
// like Engine::FrameCount; the events of frame N reach the input before frame N's frame tick,
// in file order. A swipe goes down at its frame, moves an equal step on each of the next
// `frames` frames and goes up with the last move. A click taps the centre of the named UI
// object, looked up in the scene current at that frame. The back key is released the frame
// after it was pressed. "away" sends the game to the background for that many seconds of the
// clock and brings it back. Frames the engine runs frozen (hidden, by this or by the window or
// page) are not counted, so the events after a time away keep the frame numbers of a run without
// it (give "away" a frame of its own).
class ReplayInputSource : public InputSource {
 public:
  // nullptr and `error` ("FILE: /events/3/swipe/frames: expected a positive integer") for a
  // missing or malformed file.
  static std::unique_ptr<ReplayInputSource> Load(const std::string& path, Engine& engine, std::string& error);
  // The same from a document in memory; `displayName` names it in errors.
  static std::unique_ptr<ReplayInputSource> Parse(const std::string& text, const std::string& displayName,
                                                  Engine& engine, std::string& error);
  void Deliver(long frame, Input& input) override;
  // A replay that named a missing object; the run ends with status 2.
  bool Failed(std::string& error) const;
  // The last frame that has something to deliver (0 for an empty replay).
  long LastFrame() const;

  struct Action {
    enum class Kind { Down, Move, Up, Click, PressBack, ReleaseBack, Away };
    Kind Type = Kind::Down;
    Vec2 Position{0.0f};
    std::string ObjectName;  // Click
    std::string Path;        // where it came from in the file, for errors
    double Seconds = 0;      // Away
  };

 private:
  ReplayInputSource(Engine& engine, std::string displayName) : _engine(engine), _name(std::move(displayName)) {}
  void Perform(const Action& action, Input& input);

  Engine& _engine;
  std::string _name;
  std::map<long, std::vector<Action>> _frames;
  std::string _error;
  std::optional<LocalTime> _awayUntil;
  long _framesAway = 0;
};

}  // namespace engine
