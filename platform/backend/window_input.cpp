/*
 * Filters the window's raw events before they reach Input, keeping separate state for the mouse
 * and the finger, so that on either path a Move or an Up is queued only after its Down.
 */
#include "platform/backend/window_input.h"

namespace engine {

void WindowInput::MouseButton(bool down, bool fromTouch, Vec2 windowPoint, const CanvasMetrics& metrics, Input& input) {
  if (fromTouch || down == _mouseDown) return;
  _mouseDown = down;
  input.QueuePointer({down ? PointerInput::Kind::Down : PointerInput::Kind::Up, metrics.WindowToCanvas(windowPoint)});
}

void WindowInput::MouseMotion(bool fromTouch, Vec2 windowPoint, const CanvasMetrics& metrics, Input& input) {
  // A mouse moving with no button held is not a finger on the glass.
  if (fromTouch || !_mouseDown) return;
  input.QueuePointer({PointerInput::Kind::Move, metrics.WindowToCanvas(windowPoint)});
}

void WindowInput::Finger(Phase phase, bool fromMouse, int64_t fingerId, Vec2 normalised, const CanvasMetrics& metrics,
                         Input& input) {
  if (fromMouse) return;
  // The 0..1 position is scaled to the window first: 0.5 across a window 540 wide becomes 270,
  // which is then mapped to the canvas.
  Vec2 point = metrics.WindowToCanvas(normalised * metrics.WindowPixels);
  if (phase == Phase::Down) {
    // A second finger is ignored while one is held; its later moves and lift fail the id test
    // below.
    if (_finger) return;
    _finger = fingerId;
    input.QueuePointer({PointerInput::Kind::Down, point});
    return;
  }
  if (!_finger || *_finger != fingerId) return;
  input.QueuePointer({phase == Phase::Up ? PointerInput::Kind::Up : PointerInput::Kind::Move, point});
  if (phase == Phase::Up) _finger.reset();
}

void WindowInput::BackKey(bool down, Input& input) {
  if (down) {
    input.PressBack();
  } else {
    input.ReleaseBack();
  }
}

}  // namespace engine
