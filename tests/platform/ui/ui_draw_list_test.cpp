/*
 * Checks the flat list of draw commands made from a scene: their order, their contents, and how
 * button state changes their colours. Tests load a scene from JSON, sometimes press, release or
 * change a component, then collect the commands and inspect them. List order is drawing order, so
 * many checks pick a command by its index, which follows from the order of elements in the JSON.
 * The last test loads a whole prefab and also works its controls.
 */
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_layout.h"
#include "tests/support/ui_fixture.h"

#include <set>

using namespace engine;
using nlohmann::json;

namespace {

class UiDrawListTest : public UiFixture {
 protected:
  // Collects afresh on each call, so a call after a change sees the new state. Keep the returned
  // vector in a local before holding references into it.
  std::vector<UiDrawCommand> Commands() { return CollectUiDrawCommands(CurrentScene(), Engine().Canvas()); }
  // Reduces each command to a short string, so one comparison covers the whole order and a failure
  // prints readably.
  std::vector<std::string> Order() {
    std::vector<std::string> order;
    for (auto& c : Commands()) order.push_back(c.Type == UiDrawCommand::Kind::Label ? "text:" + c.Text : ShapeName(c));
    return order;
  }
  static std::string ShapeName(const UiDrawCommand& c) {
    // The enum value is used as the index, so ImageShapeNames must stay in the order of
    // ImageShape.
    return std::string("image:") + std::data(ImageShapeNames)[static_cast<int>(c.Shape)];
  }
};

json Shape(const char* shape) { return {{"Shape", shape}}; }
json Label(const char* text) { return {{"Text", text}}; }

TEST_F(UiDrawListTest, CanvasesDrawBySortOrderThenDepthFirstInChildOrder) {
  // Listed first in the scene but with sort order 5, so its star must come last. The inactive
  // canvas has the highest order, 9, and must add nothing.
  json top = CanvasObject(
      "Top", json::array({UiElement("Star", {0.5f, 0.5f}, {0, 0}, {10, 10}, {{"Image", Shape("Star")}})}), 5);
  json inactiveCanvas = CanvasObject(
      "Off", json::array({UiElement("Lock", {0.5f, 0.5f}, {0, 0}, {10, 10}, {{"Image", Shape("Lock")}})}), 9);
  inactiveCanvas["active"] = false;
  json hidden = UiElement("Hidden", {0.5f, 0.5f}, {0, 0}, {10, 10}, {{"Image", Shape("Hand")}});
  hidden["active"] = false;
  // Expected from this canvas: its own image, then the panel's image, the panel's text, the ring
  // inside it, and then Play. The hidden child is skipped, and an empty text yields no command.
  json main = CanvasObject(
      "Main",
      json::array({UiElement("Panel", {0.5f, 0.5f}, {0, 0}, {100, 100},
                             {{"Image", Shape("RoundedRectangle")}, {"Text", Label("Title")}},
                             json::array({UiElement("Ring", {0.5f, 0.5f}, {0, 0}, {10, 10}, {{"Image", Shape("Ring")}}),
                                          hidden})),
                   UiElement("Empty", {0.5f, 0.5f}, {0, 0}, {10, 10}, {{"Text", Label("")}}),
                   UiElement("Play", {0.5f, 0.5f}, {0, 0}, {10, 10}, {{"Image", Shape("Play")}})}),
      0, {{"Image", Shape("Rectangle")}});
  // Shares sort order 0 with Main, so the tie is settled by their order in the scene.
  json second = CanvasObject(
      "Second", json::array({UiElement("Reset", {0.5f, 0.5f}, {0, 0}, {10, 10}, {{"Image", Shape("Reset")}})}), 0);
  Load({{"objects", json::array({top, inactiveCanvas, main, second})}});
  EXPECT_EQ(Order(), (std::vector<std::string>{"image:Rectangle", "image:RoundedRectangle", "text:Title", "image:Ring",
                                               "image:Play", "image:Reset", "image:Star"}));
}

TEST_F(UiDrawListTest, CommandsCarryAreaColourShapeAndTextStyle) {
  json children = json::array({
      UiElement("Badge", {0, 1}, {100, -100}, {120, 80},
                {{"Image", {{"Shape", "RoundedRectangle"}, {"Color", "#336699cc"}, {"CornerRadius", 16}}}}),
      UiElement(
          "Score", {1, 0}, {-200, 50}, {400, 100},
          {{"Text",
            {{"Text", "12/36"}, {"FontSize", 60}, {"Bold", true}, {"Alignment", "Right"}, {"Color", "#ffcc00"}}}}),
  });
  // Scale and rotation are object keys and not component fields, so they are added to the finished
  // elements.
  children[0]["scale"] = {2, 2, 1};
  children[1]["rotation"] = {0, 0, 90};
  Load({{"objects", json::array({CanvasObject("Hud", children)})}});
  auto commands = Commands();
  ASSERT_EQ(commands.size(), 2u);
  auto& badge = commands[0];
  EXPECT_EQ(badge.Type, UiDrawCommand::Kind::Shape);
  EXPECT_EQ(badge.Shape, ImageShape::RoundedRectangle);
  // Scaled 2x about its centre pivot at (100, 1820).
  EXPECT_EQ(badge.Area.Min, Vec2(-20, 1740));
  // 120 x 80 doubles to 240 x 160 around (100, 1820), giving x from -20 to 220 and y from 1740 to
  // 1900. The area is not cut off at the canvas edge. The corner radius scales too, from 16 to 32.
  EXPECT_EQ(badge.Area.Max, Vec2(220, 1900));
  EXPECT_FLOAT_EQ(badge.CornerRadius, 32);
  EXPECT_NEAR(badge.Colour.a, 0.8f, 1e-6);
  EXPECT_FLOAT_EQ(badge.RotationDegrees, 0);
  auto& score = commands[1];
  EXPECT_EQ(score.Type, UiDrawCommand::Kind::Label);
  EXPECT_EQ(score.Text, "12/36");
  EXPECT_TRUE(score.Bold);
  EXPECT_EQ(score.Alignment, TextAlignment::Right);
  EXPECT_FLOAT_EQ(score.FontSize, 60);
  EXPECT_EQ(score.Colour, Color(1, 0.8f, 0, 1));
  // The centre is (1080 - 200, 50) = (880, 50), so the area is that of the unturned 400 x 100 box.
  // The 90 degrees travel separately in RotationDegrees, and the area must not be turned as well.
  EXPECT_EQ(score.Area.Min, Vec2(680, 0));
  EXPECT_EQ(score.Area.Max, Vec2(1080, 100));
  EXPECT_NEAR(score.RotationDegrees, 90, 1e-3);
}

TEST_F(UiDrawListTest, AButtonTintsItsImage) {
  json button = UiElement("Play", {0.5f, 0.5f}, {0, 0}, {400, 200},
                          {{"Image", {{"Color", "#80ff40"}}}, {"Button", json::object()}},
                          json::array({UiElement("Caption", {0.5f, 0.5f}, {0, 0}, {400, 200},
                                                 {{"Text", {{"Text", "Go"}, {"Color", "#ffcc00"}}}})}));
  json label = UiElement("Label", {0.5f, 0.5f}, {0, -300}, {400, 200}, {{"Image", {{"Color", "#80ff40"}}}});
  Load({{"objects", json::array({CanvasObject("Hud", json::array({button, label}))})}});
  Frames(1);
  // Commands come as button image, caption, label image. The label has the same colour but no
  // button, so index 2 gives the untinted colour to compare with.
  Color plain = Commands()[2].Colour;
  EXPECT_EQ(Commands()[0].Colour, plain);
  Color caption = Commands()[1].Colour;
  EXPECT_EQ(caption, Color(1, 0.8f, 0, 1));

  // Pressed: darker, alpha kept, while held and for a few frames after a quick tap.
  Press({540, 960});
  Color pressed = Commands()[0].Colour;
  EXPECT_LT(pressed.g, plain.g);
  EXPECT_EQ(pressed.a, plain.a);
  Release({540, 960});
  // No frame has run since the release, so the pressed colour must still be there; otherwise a
  // quick tap would show no feedback. Ten frames are enough for it to end.
  EXPECT_EQ(Commands()[0].Colour, pressed);
  Frames(10);
  EXPECT_EQ(Commands()[0].Colour, plain);

  // Not interactable: greyed and see-through, and a press does not darken it.
  Get<Button>("Play").Interactable = false;
  // Read without running a frame: the tint is worked out when commands are collected, so the new
  // flag counts at once.
  Color greyed = Commands()[0].Colour;
  EXPECT_LT(greyed.g, plain.g);
  EXPECT_LT(greyed.a, plain.a);
  // The gap between red and green stands for hue. In #80ff40 it is 127 / 255, about 0.5, so
  // greying must bring it below about 0.25.
  EXPECT_LT(std::abs(greyed.r - greyed.g), std::abs(plain.r - plain.g) / 2) << "greyed loses its hue";
  // Its caption greys with it.
  Color captionGreyed = Commands()[1].Colour;
  EXPECT_LT(captionGreyed.a, caption.a);
  EXPECT_LT(std::abs(captionGreyed.r - captionGreyed.b), std::abs(caption.r - caption.b) / 2);
  Press({540, 960});
  EXPECT_EQ(Commands()[0].Colour, greyed);
}

TEST_F(UiDrawListTest, ASpinningImageDrawsAtItsZAngle) {
  Load({{"objects", json::array({CanvasObject("Hud", json::array({UiElement("Loading", {0.5f, 0.5f}, {0, 0}, {200, 200},
                                                                            {{"Image", Shape("Ring")}})}))})}});
  auto& loading = Object("Loading").GetTransform();
  struct Case {
    float z;
    float drawn;
  };
  // Angles come back wrapped into one turn: -30 becomes 330, and two full turns, 720, become 0.
  for (Case c : {Case{0, 0}, Case{45, 45}, Case{-30, 330}, Case{720, 0}}) {
    loading.SetLocalEulerAngles({0, 0, c.z});
    auto commands = Commands();
    EXPECT_NEAR(commands[0].RotationDegrees, c.drawn, 1e-3) << c.z;
    // The area stays put; only the drawing turns.
    EXPECT_EQ(commands[0].Area.Center(), Vec2(540, 960)) << c.z;
  }
}

}  // namespace

namespace {

TEST_F(UiDrawListTest, TheSandboxHudShowsEveryShapeBothTextWeightsAndItsControlsWork) {
  Load({{"objects", json::array({{{"name", "SandboxHud"}, {"prefab", "SandboxHud"}}})}});
  Frames(1);
  std::set<int> shapes;
  bool plainText = false, boldText = false;
  for (auto& c : Commands()) {
    if (c.Type == UiDrawCommand::Kind::Shape) shapes.insert(static_cast<int>(c.Shape));
    // The conditional picks which of the two flags is set to true.
    if (c.Type == UiDrawCommand::Kind::Label) (c.Bold ? boldText : plainText) = true;
    EXPECT_GE(c.Area.Min.x, 0);
    EXPECT_LE(c.Area.Max.x, 1080);
    EXPECT_LE(c.Area.Max.y, 1920);
  }
  // The set holds distinct shapes, so a size equal to the number of names means that each shape
  // appears in the prefab.
  EXPECT_EQ(shapes.size(), ImageShapeNames.size());
  EXPECT_TRUE(plainText);
  EXPECT_TRUE(boldText);

  auto& demo = Get<Button>("DemoButton");
  int clicks = 0;
  demo.Clicked.Subscribe([&](Component*, const EventArgs&) { ++clicks; });
  // Tap points are taken from the laid-out rectangles, so the controls can move within the prefab
  // without breaking the test.
  Tap(engine::CanvasRectOf(Get<RectTransform>("DemoButton")).Center());
  Tap(engine::CanvasRectOf(Get<RectTransform>("DisabledButton")).Center());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Object("DemoToggleCheck").ActiveInHierarchy());
  // The tap lands on the label, not on the box, and still has to switch the toggle. The toggle
  // starts on, so one tap turns it off and hides its check mark.
  Tap(engine::CanvasRectOf(Get<RectTransform>("DemoToggleLabel")).Center());
  EXPECT_FALSE(Get<Toggle>("DemoToggle").IsOn);
  EXPECT_FALSE(Object("DemoToggleCheck").ActiveInHierarchy());
}

}  // namespace
