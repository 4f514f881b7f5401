// Where a UI command is opaque, the view and the UI drawn before it are left out: a pixel taken
// for opaque that the shape's soft edge or round corner reaches would show a hole, so every pixel
// of OpaqueInterior must lie far enough inside the shape's outline that UiShaders' coverage is 1
// there, and the inside of a large shape must be most of it, or nothing would be saved.
#include "platform/render/ui_renderer.h"

#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

using engine::CanvasMetrics;
using engine::Color;
using engine::ImageShape;
using engine::OpaqueInterior;
using engine::PixelRect;
using engine::UiDrawCommand;
using engine::Vec2;

struct InteriorCase {
  const char* name;
  UiDrawCommand command;
  Vec2 window;
  double minimumShare;  // of the shape's area in window pixels; 0: no interior at all
};

void PrintTo(const InteriorCase& c, std::ostream* out) { *out << c.name; }

UiDrawCommand Shape(ImageShape shape, Vec2 min, Vec2 max, float corner = 0.0f, float alpha = 1.0f,
                    float rotation = 0.0f) {
  UiDrawCommand command;
  command.Shape = shape;
  command.Area = {min, max};
  command.CornerRadius = corner;
  command.Colour = Color(0.1f, 0.1f, 0.2f, alpha);
  command.RotationDegrees = rotation;
  return command;
}

// The rounded box's signed distance at a window pixel's centre, in window pixels, as the shape
// shader works it out (canvas pixels times the scale).
float Distance(const UiDrawCommand& command, const CanvasMetrics& metrics, int x, int y) {
  Vec2 centre = command.Area.Center() * metrics.Scale;
  Vec2 half = glm::abs(command.Area.Size()) * 0.5f * metrics.Scale;
  float corner = command.Shape == ImageShape::RoundedRectangle
                     ? std::min(command.CornerRadius * metrics.Scale, std::min(half.x, half.y))
                     : 0.0f;
  Vec2 q = glm::abs(Vec2(x + 0.5f, y + 0.5f) - centre) - half + corner;
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - corner;
}

class UiOpaqueInterior : public ProcessFixture, public ::testing::WithParamInterface<InteriorCase> {};

TEST_P(UiOpaqueInterior, LiesWhereTheShapeIsWhollyOpaque) {
  const auto& c = GetParam();
  CanvasMetrics metrics = CanvasMetrics::ForWindow(c.window);
  std::vector<PixelRect> rects = OpaqueInterior(c.command, metrics);
  if (c.minimumShare == 0.0) {
    EXPECT_TRUE(rects.empty());
    return;
  }
  // The soft edge: 0.75 of the distance's change a pixel, which is up to the square root of two
  // window pixels along a round corner.
  const float edge = 0.75f * std::sqrt(2.0f);
  long long pixels = 0;
  std::vector<bool> seen(static_cast<size_t>(c.window.x * c.window.y), false);
  for (const PixelRect& rect : rects) {
    for (int y = rect.Y0; y < rect.Y1; ++y) {
      for (int x = rect.X0; x < rect.X1; ++x) {
        ASSERT_LE(Distance(c.command, metrics, x, y), -edge) << "pixel " << x << ", " << y << " on the soft edge";
        size_t index = static_cast<size_t>(y * c.window.x + x);
        if (!seen[index]) ++pixels;
        seen[index] = true;
      }
    }
  }
  Vec2 size = glm::abs(c.command.Area.Size()) * metrics.Scale;
  EXPECT_GE(static_cast<double>(pixels), c.minimumShare * size.x * size.y);
}

const Vec2 Phone(540, 960), Tablet(1536, 2048);

INSTANTIATE_TEST_SUITE_P(
    Commands, UiOpaqueInterior,
    ::testing::Values(
        InteriorCase{"Rectangle", Shape(ImageShape::Rectangle, {100, 400}, {900, 1300}), Phone, 0.98},
        // The result panel: a round corner of 24 canvas pixels.
        InteriorCase{"RoundedPanel", Shape(ImageShape::RoundedRectangle, {84, 336}, {996, 1584}, 24.0f), Phone, 0.96},
        InteriorCase{"RoundedPanelOnATablet", Shape(ImageShape::RoundedRectangle, {84, 336}, {996, 1584}, 24.0f),
                     Tablet, 0.96},
        // A corner larger than half the side: the shader rounds it to a pill.
        InteriorCase{"Pill", Shape(ImageShape::RoundedRectangle, {100, 900}, {700, 1000}, 200.0f), Phone, 0.5},
        InteriorCase{"Translucent", Shape(ImageShape::RoundedRectangle, {100, 400}, {900, 1300}, 24.0f, 0.8f), Phone,
                     0.0},
        InteriorCase{"Rotated", Shape(ImageShape::Rectangle, {100, 400}, {900, 1300}, 0.0f, 1.0f, 10.0f), Phone, 0.0},
        InteriorCase{"Circle", Shape(ImageShape::Circle, {100, 400}, {900, 1200}), Phone, 0.0},
        InteriorCase{"Label",
                     [] {
                       UiDrawCommand label;
                       label.Type = UiDrawCommand::Kind::Label;
                       label.Area = {{100, 400}, {900, 500}};
                       label.Text = "Level 1";
                       return label;
                     }(),
                     Phone, 0.0}),
    CaseName());

}  // namespace
