/*
 * Loads one scene from JSON and reads the fields back from its components, which pins down the key
 * names and value forms that scene files use. Renaming a key or changing how a value is parsed
 * would break existing scenes, and this test is where it shows. The values run from plain numbers
 * and flags to colours, names of enum values and a reference to another object.
 */
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "tests/support/engine_fixture.h"

#include <nlohmann/json.hpp>

using namespace engine;
using nlohmann::json;

namespace {

class UiComponentsTest : public EngineFixture {};

TEST_F(UiComponentsTest, SceneFilesSetEveryFieldByName) {
  // Both colour forms are used: a hex string with alpha for the image and an array of four
  // fractions for the text. Shape and Alignment are given by name.
  Load({{"objects",
         json::array(
             {{{"name", "Hud"},
               {"components", {{"Canvas", {{"SortOrder", 3}}}}},
               {"children",
                json::array(
                    {{{"name", "Play"},
                      {"components",
                       {{"RectTransform",
                         {{"AnchorMin", {0, 0.25}},
                          {"AnchorMax", {1, 0.75}},
                          {"Pivot", {0, 1}},
                          {"AnchoredPosition", {10, -20}},
                          {"SizeDelta", {-40, 30}}}},
                        {"Image",
                         {{"Color", "#ff000080"}, {"Shape", "Star"}, {"CornerRadius", 12}, {"RaycastTarget", false}}},
                        {"Text",
                         {{"Text", "Play"},
                          {"FontSize", 64},
                          {"Color", {0, 1, 0, 1}},
                          {"Bold", true},
                          {"Alignment", "Right"}}},
                        {"Button", {{"Interactable", false}}}}}},
                     {{"name", "Check"},
                      {"components", {{"Toggle", {{"IsOn", true}, {"Interactable", false}, {"Graphic", "Mark"}}}}},
                      {"children", json::array({{{"name", "Mark"}}})}}})}}})}});

  EXPECT_EQ(Get<Canvas>("Hud").SortOrder, 3);
  auto& rect = Get<RectTransform>("Play");
  EXPECT_EQ(rect.AnchorMin, Vec2(0, 0.25f));
  EXPECT_EQ(rect.AnchorMax, Vec2(1, 0.75f));
  EXPECT_EQ(rect.Pivot, Vec2(0, 1));
  EXPECT_EQ(rect.AnchoredPosition, Vec2(10, -20));
  EXPECT_EQ(rect.SizeDelta, Vec2(-40, 30));
  auto& image = Get<Image>("Play");
  // The last hex pair, 80, is 128, so alpha is 128 / 255, about 0.502. It is compared with a
  // tolerance because the division is not exact in floating point.
  EXPECT_NEAR(image.Colour.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(image.Shape, ImageShape::Star);
  EXPECT_EQ(image.CornerRadius, 12);
  EXPECT_FALSE(image.RaycastTarget);
  auto& text = Get<Text>("Play");
  // The JSON key differs from the member here: "Text" fills Value, just as "Color" fills Colour.
  EXPECT_EQ(text.Value, "Play");
  EXPECT_EQ(text.FontSize, 64);
  EXPECT_EQ(text.Colour, Color(0, 1, 0, 1));
  EXPECT_TRUE(text.Bold);
  EXPECT_EQ(text.Alignment, TextAlignment::Right);
  EXPECT_FALSE(Get<Button>("Play").Interactable);
  auto& toggle = Get<Toggle>("Check");
  EXPECT_TRUE(toggle.IsOn);
  EXPECT_FALSE(toggle.Interactable);
  // The file names the object, while the field holds a pointer to it. Mark is a child listed after
  // the toggle's components, so the name has to be resolved to an object that comes later in the
  // file. Comparing addresses shows that it is that very object.
  EXPECT_EQ(toggle.Graphic, &Object("Mark"));
}

}  // namespace
