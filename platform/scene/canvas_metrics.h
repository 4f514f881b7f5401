#pragma once
#include "platform/scene/math.h"

#include <algorithm>

namespace engine {

// How the UI's reference canvas of 1080 x 1920 maps onto a window. The canvas is scaled uniformly
// so the whole reference area fits; the other dimension grows to fill the window, so a landscape
// window gets a canvas wider than 1080. Anchors lay elements out against the real canvas edges.
struct CanvasMetrics {
  static constexpr float ReferenceWidth = 1080.0f;
  static constexpr float ReferenceHeight = 1920.0f;

  Vec2 WindowPixels{ReferenceWidth, ReferenceHeight};
  float Scale = 1.0f;                                // window pixels per reference pixel
  Vec2 CanvasSize{ReferenceWidth, ReferenceHeight};  // in reference pixels

  static CanvasMetrics ForWindow(Vec2 windowPixels) {
    CanvasMetrics metrics;
    metrics.WindowPixels = windowPixels;
    metrics.Scale = std::min(windowPixels.x / ReferenceWidth, windowPixels.y / ReferenceHeight);
    if (metrics.Scale <= 0.0f) metrics.Scale = 1.0f;
    metrics.CanvasSize = windowPixels / metrics.Scale;
    return metrics;
  }
  // Headless runs: the screen is the reference canvas.
  static CanvasMetrics Reference() { return ForWindow({ReferenceWidth, ReferenceHeight}); }

  // A window position (origin top left, y down, as the OS gives it) in canvas pixels.
  Vec2 WindowToCanvas(Vec2 window) const { return {window.x / Scale, (WindowPixels.y - window.y) / Scale}; }
  Vec2 CanvasToWindow(Vec2 canvas) const { return {canvas.x * Scale, WindowPixels.y - canvas.y * Scale}; }
};

}  // namespace engine
