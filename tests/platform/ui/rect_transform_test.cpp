/*
 * Checks how anchors, pivot, position, size and scale become a rectangle on the canvas, and how
 * window pixels map to that canvas. The layout tests build a scene from JSON, load it and read the
 * result through CanvasRectOf. The window tests use CanvasMetrics alone, without a scene. The last
 * test joins both: it sets landscape metrics on the engine, converts a window point to a canvas
 * point and checks which element is hit there. Canvas y runs upwards and window y downwards.
 */
#include "platform/ui/rect_transform.h"
#include "platform/scene/canvas_metrics.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_layout.h"
#include "tests/support/ui_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

class RectTransformTest : public UiFixture {};

// Writes all five RectTransform fields, so no expected rectangle depends on a default.
json Layout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  return {{"AnchorMin", {anchorMin.x, anchorMin.y}},
          {"AnchorMax", {anchorMax.x, anchorMax.y}},
          {"Pivot", {pivot.x, pivot.y}},
          {"AnchoredPosition", {position.x, position.y}},
          {"SizeDelta", {size.x, size.y}}};
}

// One row of the table: the inputs and the expected corners in canvas units. position comes last
// with a default of zero, so rows that do not move the element can leave it out.
struct LayoutCase {
  const char* what;
  json layout;
  Vec3 scale;
  Vec2 min, max;
  Vec3 position{0.0f};
};

TEST_F(RectTransformTest, AnchorsPivotPositionSizeAndScalePlaceATopElement) {
  // Corners follow from the 1080 x 1920 canvas. Centred: the pivot is at (540, 960) and half the
  // size is (100, 50), giving (440, 910) to (640, 1010). Stretched: SizeDelta is added to the
  // anchor span, so -40 and -80 leave 1040 x 1840. In the last row the local position moves the
  // pivot from 100 to 110 before scaling, so the 10 is not doubled: x runs from 110 to 110 + 2 *
  // 200 = 510.
  const LayoutCase cases[] = {
      {"centred",
       Layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}),
       {1, 1, 1},
       {440, 910},
       {640, 1010}},
      {"moved from the centre",
       Layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -60}, {200, 100}),
       {1, 1, 1},
       {540, 850},
       {740, 950}},
      {"top-left corner, pivot top-left",
       Layout({0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 120}),
       {1, 1, 1},
       {20, 1770},
       {320, 1890}},
      {"bottom-right, pivot bottom-right",
       Layout({1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 100}),
       {1, 1, 1},
       {970, 10},
       {1070, 110}},
      {"stretched over the canvas with a margin",
       Layout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -80}),
       {1, 1, 1},
       {20, 40},
       {1060, 1880}},
      {"stretched across the top, 200 high",
       Layout({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}),
       {1, 1, 1},
       {0, 1720},
       {1080, 1920}},
      {"scaled about a centre pivot",
       Layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}),
       {1.5f, 0.5f, 1},
       {390, 935},
       {690, 985}},
      {"scaled about a corner pivot",
       Layout({0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}),
       {2, 2, 1},
       {100, 100},
       {500, 300}},
      {"moved on by the local position",
       Layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}),
       {1, 1, 1},
       {490, 610},
       {690, 710},
       {50, -300, 7}},
      {"moved, then scaled about the moved pivot",
       Layout({0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}),
       {2, 2, 1},
       {110, 100},
       {510, 300},
       {10, 0, 0}},
  };
  // Each row loads a scene of its own, and the row's text is printed on failure to show which one
  // missed.
  for (const auto& c : cases) {
    json element = {{"name", "Element"},
                    {"position", {c.position.x, c.position.y, c.position.z}},
                    {"scale", {c.scale.x, c.scale.y, c.scale.z}},
                    {"components", {{"RectTransform", c.layout}}}};
    Load({{"objects", json::array({CanvasObject("Hud", json::array({element}))})}});
    Rect rect = CanvasRectOf(Get<RectTransform>("Element"));
    EXPECT_EQ(rect.Min, c.min) << c.what;
    EXPECT_EQ(rect.Max, c.max) << c.what;
  }
}

TEST_F(RectTransformTest, ChildrenLayOutInsideTheirParentAndFollowItsScale) {
  json child = {{"name", "Child"},
                {"components", {{"RectTransform", Layout({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20})}}}};
  // Group has no RectTransform on purpose: Leaf must be laid out through it against the panel.
  json plain = {
      {"name", "Group"},
      {"children",
       json::array({{{"name", "Leaf"},
                     {"components", {{"RectTransform", Layout({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 40})}}}}})}};
  json panel = {
      {"name", "Panel"},
      {"scale", {2, 2, 1}},
      {"components", {{"RectTransform", Layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200})}}},
      {"children", json::array({child, plain})}};
  Load({{"objects", json::array({CanvasObject("Hud", json::array({panel}))})}});
  // The panel: 800 x 400 about the centre.
  EXPECT_EQ(CanvasRectOf(Get<RectTransform>("Panel")).Min, Vec2(140, 760));
  // The child sits 10 panel units in from the panel's top-right corner, twice its own size.
  Rect childRect = CanvasRectOf(Get<RectTransform>("Child"));
  // The panel's top-right corner is at (540 + 400, 960 + 200) = (940, 1160). Its scale of 2 turns
  // the child's margin of 10 into 20 and its 50 x 20 size into 100 x 40.
  EXPECT_EQ(childRect.Max, Vec2(940 - 20, 1160 - 20));
  EXPECT_EQ(childRect.Size(), Vec2(100, 40));
  // An object without a RectTransform takes its parent's rectangle.
  Rect leaf = CanvasRectOf(Get<RectTransform>("Leaf"));
  // Leaf is stretched along the bottom edge, so it spans the panel's full width. Its height of 40
  // doubles to 80, which puts the top at 760 + 80 = 840.
  EXPECT_EQ(leaf.Min, Vec2(140, 760));
  EXPECT_EQ(leaf.Max, Vec2(940, 840));
}

// scale is window pixels per canvas unit, so canvas equals window divided by scale.
struct WindowCase {
  Vec2 window;
  float scale;
  Vec2 canvas;
};

TEST_F(RectTransformTest, TheReferenceCanvasFitsWindowsOfEveryShape) {
  // The expected scale is the smaller of width / 1080 and height / 1920, so the canvas is never
  // smaller than 1080 x 1920 on either axis. For 1920 x 1080 that is min(1.778, 0.5625) = 0.5625,
  // and the width becomes 1920 / 0.5625 = 3413.33. For 540 x 1920 the width decides: 0.5, with a
  // canvas height of 3840.
  const WindowCase cases[] = {
      {{1080, 1920}, 1.0f, {1080, 1920}},          {{540, 960}, 0.5f, {1080, 1920}},
      {{1920, 1080}, 0.5625f, {3413.3333f, 1920}}, {{1080, 960}, 0.5f, {2160, 1920}},
      {{540, 1920}, 0.5f, {1080, 3840}},
  };
  for (const auto& c : cases) {
    auto metrics = CanvasMetrics::ForWindow(c.window);
    EXPECT_FLOAT_EQ(metrics.Scale, c.scale) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(metrics.CanvasSize.x, c.canvas.x, 1e-3) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(metrics.CanvasSize.y, c.canvas.y, 1e-3) << c.window.x << "x" << c.window.y;
    // The window's corners are the canvas's corners, y flipped; the round trip is exact.
    EXPECT_EQ(metrics.WindowToCanvas({0, c.window.y}), Vec2(0, 0));
    Vec2 topRight = metrics.WindowToCanvas({c.window.x, 0});
    EXPECT_NEAR(topRight.x, metrics.CanvasSize.x, 1e-3);
    EXPECT_NEAR(topRight.y, metrics.CanvasSize.y, 1e-3);
    // An off-centre point with different fractions in x and y, so a swapped axis or a one-way flip
    // would show up in the round trip.
    Vec2 somewhere{c.window.x * 0.3f, c.window.y * 0.7f};
    Vec2 back = metrics.CanvasToWindow(metrics.WindowToCanvas(somewhere));
    EXPECT_NEAR(back.x, somewhere.x, 1e-3);
    EXPECT_NEAR(back.y, somewhere.y, 1e-3);
  }
}

// A third of 540 is 180 pixels, divided by scale 0.5 gives 360; a third of 1080 is 360 at scale 1.
// Swipe distances can therefore be compared in canvas units whatever the window size.
TEST_F(RectTransformTest, ASwipeMeasuresTheSameInReferencePixelsAtEveryWindowSize) {
  // The same finger movement, a third of the window's width, on two portrait windows.
  for (Vec2 window : {Vec2(540, 960), Vec2(1080, 1920)}) {
    auto metrics = CanvasMetrics::ForWindow(window);
    Vec2 from = metrics.WindowToCanvas({window.x * 0.2f, window.y * 0.5f});
    Vec2 to = metrics.WindowToCanvas({window.x * 0.2f + window.x / 3, window.y * 0.5f});
    EXPECT_NEAR(glm::length(to - from), 360.0f, 1e-3) << window.x;
  }
}

TEST_F(RectTransformTest, ALandscapeCanvasLaysOutAgainstItsRealEdges) {
  json corner =
      UiElement("Reset", {1, 1}, {-100, -100}, {160, 160}, {{"Image", json::object()}, {"PointerLog", json::object()}});
  json centre =
      UiElement("Title", {0.5f, 0.5f}, {0, 0}, {600, 200}, {{"Image", json::object()}, {"PointerLog", json::object()}});
  json bottom = UiElement("Bar", {0, 0}, {0, 0}, {0, 0}, {{"Image", json::object()}, {"PointerLog", json::object()}});
  // Replaces the single-point layout from UiElement with one stretched across the bottom edge, so
  // that Max.x shows whether the bar reaches the real canvas width.
  bottom["components"]["RectTransform"] = Layout({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100});
  Load({{"objects", json::array({CanvasObject("Hud", json::array({corner, centre, bottom}))})}});

  auto metrics = CanvasMetrics::ForWindow({1920, 1080});
  // Set after loading: the rectangles read below must follow the new canvas without the scene
  // being loaded again or a frame being run.
  Engine().SetCanvasMetrics(metrics);
  float width = metrics.CanvasSize.x;
  Rect reset = CanvasRectOf(Get<RectTransform>("Reset"));
  EXPECT_NEAR(reset.Center().x, width - 100, 1e-3);
  EXPECT_NEAR(reset.Center().y, 1820, 1e-3);
  EXPECT_NEAR(CanvasRectOf(Get<RectTransform>("Title")).Center().x, width / 2, 1e-3);
  EXPECT_NEAR(CanvasRectOf(Get<RectTransform>("Bar")).Max.x, width, 1e-3);

  // A touch near the window's top-right corner (window pixels, y down) lands on the button.
  Tap(metrics.WindowToCanvas({1920 - 56, 56}));
  EXPECT_EQ(Get<PointerLog>("Reset").Log, (std::vector<std::string>{"down", "click"}));
  // On the reference canvas the same button sits 1080 wide; the window's point misses it.
  Engine().SetCanvasMetrics(CanvasMetrics::Reference());
  EXPECT_NEAR(CanvasRectOf(Get<RectTransform>("Reset")).Center().x, 980, 1e-3);
  // metrics still holds the landscape mapping, so the point is about (3314, 1820), while the
  // button now spans x from 900 to 1060. With nothing under the point the press target is null.
  EXPECT_EQ(UiEventSystem::PressTargetAt(CurrentScene(), metrics.WindowToCanvas({1920 - 56, 56})), nullptr);
}

}  // namespace
