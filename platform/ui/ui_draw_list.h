#pragma once
#include "platform/scene/canvas_metrics.h"
#include "platform/scene/math.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"

#include <string>
#include <vector>

namespace engine {

class Scene;

// One thing the UI wants drawn, in canvas pixels (origin bottom left, y up), back to front.
// The UI layer decides what and where; the renderer only draws, so the UI is testable headless.
struct UiDrawCommand {
  enum class Kind { Shape, Label };
  Kind Type = Kind::Shape;
  Rect Area;
  float RotationDegrees = 0.0f;  // about the area's centre, counter-clockwise
  Color Colour{1.0f};            // tint and alpha already applied

  // Kind::Shape
  ImageShape Shape = ImageShape::Rectangle;
  float CornerRadius = 0.0f;

  // Kind::Label
  std::string Text;
  float FontSize = 48.0f;
  bool Bold = false;
  TextAlignment Alignment = TextAlignment::Center;
};

// Every visible element of every active canvas of the scene, in drawing order.
std::vector<UiDrawCommand> CollectUiDrawCommands(Scene& scene, const CanvasMetrics& metrics);

}  // namespace engine
