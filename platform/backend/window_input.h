#pragma once
#include "platform/input/input.h"
#include "platform/scene/canvas_metrics.h"

#include <cstdint>
#include <optional>

namespace engine {

// Turns the window's mouse, finger and key events into the engine's Input, in canvas pixels.
// The mouse acts as a finger; SDL also reports touches as mouse events (and on Android the mouse
// as touches): those duplicates arrive flagged and are dropped. One finger is followed at a time.
class WindowInput {
 public:
  enum class Phase { Down, Move, Up };

  // Positions in window points, origin top left (as SDL gives them).
  void MouseButton(bool down, bool fromTouch, Vec2 windowPoint, const CanvasMetrics& metrics, Input& input);
  void MouseMotion(bool fromTouch, Vec2 windowPoint, const CanvasMetrics& metrics, Input& input);
  // Finger positions are 0..1 across the window.
  void Finger(Phase phase, bool fromMouse, int64_t fingerId, Vec2 normalised, const CanvasMetrics& metrics,
              Input& input);
  // Escape and the Android back key.
  void BackKey(bool down, Input& input);

 private:
  bool _mouseDown = false;
  std::optional<int64_t> _finger;
};

}  // namespace engine
