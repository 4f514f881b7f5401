#pragma once
#include "platform/scene/event.h"
#include "platform/scene/math.h"

#include <string>

// One finished swipe on the HUD, as the level controller receives it with DragFinished.
// Positions are reference pixels of the 1080 x 1920 canvas (origin bottom left, y up), so the
// same swipe measures the same in every window.
struct DragEventArgs : engine::EventArgs {
  // Unit vector from where the touch went down to where the drag ended; (0, 0) when the two
  // points lie no more than 0.00001 px apart.
  engine::Vec2 DirectionNormalized{0.0f};
  // Straight-line distance between those points, px (computed in single precision).
  double Distance = 0.0;
  // From the start of the drag to its end, ms of the local clock; the first drag of a run is
  // reported shortened (see CanvasBehaviour).
  double DurationMilliseconds = 0.0;
  // Diagnostic text; the HUD passes it empty and nobody reads it.
  std::string DebugInfo;

  // Pixels per millisecond; 0 for a drag of no duration rather than infinity.
  double Speed() const { return DurationMilliseconds > 0.0 ? Distance / DurationMilliseconds : 0.0; }
};
