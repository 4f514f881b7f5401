#include "platform/stand_in/stand_in_leaderboard_screen.h"

#include "platform/render/font_set.h"
#include "platform/stand_in/game_services_stand_in.h"
#include "platform/stand_in/stand_in_components.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_layout.h"
#include "tests/support/temp_folder.h"
#include "tests/support/ui_fixture.h"

#include <unistd.h>
#include <filesystem>

using nlohmann::json;

namespace {

// Notes every back key that reaches the screen under the overlay.
class BackKeyLog : public engine::Component {
 public:
  int BackKeys = 0;
  // BackKeyDown adds 1 in a frame that reports the key going down, and otherwise 0.
  void FrameTick() override { BackKeys += engine::EngineOf(*this).GetInput().BackKeyDown(); }
};

// Presses the back key in the next frame, as the window would.
class BackKeyScript : public engine::InputSource {
 public:
  bool Press = false;
  void Deliver(long, engine::Input& input) override {
    if (Press)
      input.PressBack();
    else
      input.ReleaseBack();
    // Press lasts for one frame, so the next Deliver releases the key without being told.
    Press = false;
  }
};

class StandInLeaderboards : public UiFixture {
 protected:
  StandInLeaderboards()
      : _services("Ada", _folder.Path(), engine::GameServicesStandIn::Mode::Online,
                  {{"total", "Total score"}, {"average", "Average score"}, {"cleared", "Levels cleared"}}) {
    // The registrations have to come before Load, which builds components by name.
    engine::RegisterStandInComponents(Engine().Registry());
    Engine().Registry().Register<BackKeyLog>();
    Engine().AddInputSource(&_keys);
    _services.SetOverlayHook([this](const auto& rows) { engine::StandInLeaderboardScreen::Open(Engine(), rows); });
    engine::GameServices::Use(&_services);
    // The screen the player was on: a full-screen touch area and a back-key reader.
    Load({{"objects",
           {{{"name", "Menu"}, {"components", {{"BackKeyLog", json::object()}}}},
            CanvasObject("MenuCanvas", {UiElement("TouchArea", {0.5f, 0.5f}, {0, 0}, {1080, 1920},
                                                  {{"PointerLog", json::object()}})})}}});
  }
  ~StandInLeaderboards() override { engine::GameServices::Use(nullptr); }

  void PostAndOpen() {
    _services.SignIn([](bool) {});
    // Forty frames are about 0.67 s, past the sign-in delay of about 0.3 s; a score reported
    // earlier would fail.
    Frames(40);  // sign-in completes on a later frame
    _services.ReportScore(4200, "total", nullptr);
    Frames(40);
    _services.ShowLeaderboards();
    Frames(1);
  }
  std::string Label(const std::string& path) {
    return Get<engine::Text>("StandInLeaderboards/Panel/" + path).GetText();
  }
  bool IsOpen() { return CurrentScene().Find("StandInLeaderboards") != nullptr; }

  void PressBack() {
    _keys.Press = true;
    // Without the second frame the key would stay down, and a following press would not be a new
    // one.
    Frames(2);  // down, then up
  }

  BackKeyScript _keys;
  TempFolder _folder{"boards"};
  engine::GameServicesStandIn _services;
};

TEST_F(StandInLeaderboards, ListsEveryLeaderboardWithTheBestValuePostedHere) {
  PostAndOpen();
  ASSERT_TRUE(IsOpen());
  EXPECT_EQ(Label("Row0/Title"), "Total score");
  EXPECT_EQ(Label("Row0/Value"), "4200");
  EXPECT_EQ(Label("Row1/Title"), "Average score");
  EXPECT_EQ(Label("Row1/Value"), "no score posted yet");
  EXPECT_EQ(Label("Row2/Title"), "Levels cleared");
}

// The heading once broke as "Leaderboard / s" at 1080 x 1920, and a board without a value spilt
// its "no score posted yet" over three lines and the rows below at 960 x 540.
TEST_F(StandInLeaderboards, EveryLabelFitsItsBoxAtEveryWindowShape) {
  engine::FontSet fonts;
  std::string error;
  if (!fonts.Open(error)) GTEST_SKIP() << error;
  PostAndOpen();
  for (engine::Vec2 window : {engine::Vec2(540, 960), engine::Vec2(960, 540), engine::Vec2(1080, 1920)}) {
    SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
    // The frame after the change lets the layout follow the new window before the labels are
    // measured.
    Engine().SetCanvasMetrics(engine::CanvasMetrics::ForWindow(window));
    Frames(1);
    int labels = 0;
    for (const auto& command : engine::CollectUiDrawCommands(CurrentScene(), Engine().Canvas())) {
      if (command.Type != engine::UiDrawCommand::Kind::Label) continue;
      float scale = Engine().Canvas().Scale;
      int width = 0, height = 0;
      ASSERT_TRUE(engine::MeasureLabel(fonts, command, scale, width, height));
      // The box is in canvas units and the measured text in pixels, hence the scale; one pixel is
      // allowed for rounding.
      EXPECT_LE(width, command.Area.Size().x * scale + 1.0f) << command.Text;
      EXPECT_LE(height, command.Area.Size().y * scale + 1.0f) << command.Text;
      ++labels;
    }
    // Nine in all. Without this count the loop would also pass if no label were drawn.
    EXPECT_EQ(labels, 3 * 2 + 3) << "three rows of two, the heading, the note and the close label";
  }
  Engine().SetCanvasMetrics(engine::CanvasMetrics::Reference());
}

TEST_F(StandInLeaderboards, BlocksTouchesAndTheBackKeyLeavesItWithoutReachingTheScreenUnder) {
  PostAndOpen();
  // A point inside the menu's touch area, which fills the canvas. The same tap lands there once
  // the overlay is gone, so the empty log here is the overlay's doing.
  Tap({540, 1500});
  EXPECT_TRUE(Get<PointerLog>("MenuCanvas/TouchArea").Log.empty()) << "the overlay takes the touches";

  PressBack();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Get<BackKeyLog>("Menu").BackKeys, 0) << "the back key closed the overlay only";

  PressBack();
  EXPECT_EQ(Get<BackKeyLog>("Menu").BackKeys, 1) << "with the overlay gone the screen hears it again";
  Tap({540, 1500});
  EXPECT_FALSE(Get<PointerLog>("MenuCanvas/TouchArea").Log.empty());
}

TEST_F(StandInLeaderboards, TheCloseButtonLeavesIt) {
  PostAndOpen();
  // Taken from the button's laid-out rectangle, so the tap follows the button if the layout
  // changes.
  auto centre = engine::CanvasRectOf(Get<engine::RectTransform>("StandInLeaderboards/Panel/CloseButton")).Center();
  Tap(centre);
  EXPECT_FALSE(IsOpen());
  auto calls = TraceLines("services");
  // Closing is traced as a services call of its own, and nothing is traced after it.
  EXPECT_EQ(calls.back()["call"], "close-leaderboards");
  // Opening it again works.
  _services.ShowLeaderboards();
  Frames(1);
  EXPECT_TRUE(IsOpen());
}

}  // namespace
