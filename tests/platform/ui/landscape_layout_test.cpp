/*
 * Moves one panel between portrait and landscape canvases and checks which anchors, position, size
 * and scale it ends up with. LoadPanel builds the scene from JSON, SetCanvasMetrics changes the
 * canvas, and a frame has to run before the panel's values are read. One test changes the window
 * after loading and then changes it back; the other sets a wide window before the panel exists.
 */
#include "platform/ui/landscape_layout.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using engine::CanvasMetrics;
using engine::Vec2;

class LandscapeLayoutTest : public EngineFixture {
 protected:
  // The RectTransform gives no anchors, so the 0.5 expected in portrait is the default.
  // LandscapeLayout leaves out AnchorMax, position and size, which lets the test see what happens
  // to values it does not mention.
  void LoadPanel() {
    Load({{"objects",
           {{{"name", "Canvas"},
             {"components", {{"Canvas", nlohmann::json::object()}}},
             {"children",
              {{{"name", "Panel"},
                {"components",
                 {{"RectTransform", {{"AnchoredPosition", {0, 400}}, {"SizeDelta", {1000, 600}}}},
                  {"LandscapeLayout", {{"AnchorMin", {0.25, 0.5}}, {"Scale", 1.5}}}}}}}}}}}});
  }
  engine::RectTransform& Rect() { return Get<engine::RectTransform>("Panel"); }
  float Scale() { return Object("Panel").GetTransform().LocalScale().x; }
};

TEST_F(LandscapeLayoutTest, AWideCanvasTakesTheLandscapeValuesAndATallOneGivesThemBack) {
  LoadPanel();
  Frames(1);
  EXPECT_EQ(Rect().AnchorMin, Vec2(0.5f));
  EXPECT_EQ(Scale(), 1.0f);

  Engine().SetCanvasMetrics(CanvasMetrics::ForWindow({960, 540}));
  Frames(1);
  EXPECT_EQ(Rect().AnchorMin, Vec2(0.25f, 0.5f));
  EXPECT_EQ(Rect().AnchorMax, Vec2(0.25f, 0.5f));          // follows AnchorMin
  EXPECT_EQ(Rect().AnchoredPosition, Vec2(0.0f, 400.0f));  // left out: the portrait value
  EXPECT_EQ(Rect().SizeDelta, Vec2(1000.0f, 600.0f));
  EXPECT_EQ(Scale(), 1.5f);

  Engine().SetCanvasMetrics(CanvasMetrics::ForWindow({540, 960}));
  Frames(1);
  EXPECT_EQ(Rect().AnchorMin, Vec2(0.5f));
  EXPECT_EQ(Rect().AnchorMax, Vec2(0.5f));
  EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(LandscapeLayoutTest, AScreenOpenedInALandscapeWindowStartsInItsLandscapeLayout) {
  Engine().SetCanvasMetrics(CanvasMetrics::ForWindow({960, 540}));
  LoadPanel();
  Frames(1);
  EXPECT_EQ(Scale(), 1.5f);
}

}  // namespace
