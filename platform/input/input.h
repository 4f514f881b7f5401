#pragma once
#include "platform/scene/math.h"

#include <optional>
#include <vector>

namespace engine {

// One pointer (finger or mouse) event, in reference pixels of the 1080 x 1920 canvas with the
// origin at the bottom left and y up.
struct PointerInput {
  enum class Kind { Down, Move, Up };
  Kind Type = Kind::Down;
  Vec2 Position{0.0f};
};

// The input of one frame: pointer events in order, and the back key (Escape, Android back).
class Input {
 public:
  // Called by the engine at the start of every frame, before the sources deliver.
  void BeginFrame() {
    _backDown = false;
    _pointerEvents.clear();
    _hiddenChange.reset();
  }

  void PressBack() {
    if (!_backHeld) _backDown = true;
    _backHeld = true;
  }
  void ReleaseBack() { _backHeld = false; }
  // Went down this frame.
  bool BackKeyDown() const { return _backDown; }
  // An overlay that answered the back key keeps the screen under it from seeing it too.
  void ConsumeBackKey() { _backDown = false; }
  bool BackKeyHeld() const { return _backHeld; }

  void QueuePointer(PointerInput event) { _pointerEvents.push_back(event); }
  // The frame's pointer events so far are not the player's to give (a kept run plays).
  void DropPointerEvents() { _pointerEvents.clear(); }
  const std::vector<PointerInput>& PointerEvents() const { return _pointerEvents; }

  // The window or page went to the background (true: minimised, hidden, another app in front)
  // or came back (false) this frame.
  void ReportHidden(bool hidden) { _hiddenChange = hidden; }
  std::optional<bool> HiddenChange() const { return _hiddenChange; }

 private:
  bool _backDown = false;
  bool _backHeld = false;
  std::vector<PointerInput> _pointerEvents;
  std::optional<bool> _hiddenChange;
};

// Where a frame's input comes from besides the window: a replay file, a test.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Delivers the events of `frame` (counted from 1) into `input`.
  virtual void Deliver(long frame, Input& input) = 0;
};

}  // namespace engine
