#pragma once
#include "platform/input/input.h"

#include <string>
#include <vector>

namespace engine {

// Records the input of a run as a replay file (the format ReplayInputSource reads), so a level
// designer can play a solution in a window and keep it. Added as the last input source, it sees
// each frame's pointer events and back key as the window delivered them.
//
// Gestures are written the way a designer would write them by hand: a press released within the
// drag threshold is a "tap" at its press frame; a drag is a "swipe" from the press point to the
// release point whose frames reproduce the drag's measured time (from the frame the threshold was
// crossed to the release); a drag too slow at its start to be written as a swipe stays as its
// raw down, move and up events. Frame numbers only mean the same thing again when the run had a
// fixed frame length (--dt).
class ReplayRecorder : public InputSource {
 public:
  void Deliver(long frame, Input& input) override;
  // The replay document of everything seen so far.
  std::string ToJson() const;
  // Writes it; false and `error` when the file cannot be written.
  bool Save(const std::string& path, std::string& error) const;

 private:
  struct Sample {
    long Frame;
    PointerInput Event;
  };
  struct Gesture {
    std::vector<Sample> Samples;  // from the down to the up
  };
  void Finish();

  std::vector<Gesture> _gestures;
  Gesture _current;
  bool _pressed = false;
  std::vector<long> _backPresses;
};

}  // namespace engine
