// Touch comfort on Level 1 through the real loop and UI layer: a tap on a button is the button's
// alone (it never also turns gravity), and the buttons a thumb needs in a level are big enough,
// and far enough apart, on a phone.

#include "core/scene_names.h"
#include "tests/support/finished_game.h"
#include "tests/support/level_fixture.h"
#include "tests/support/ui_fixture.h"

#include "overlays/game_over_behaviour.h"
#include "platform/scene/canvas_metrics.h"
#include "platform/ui/ui_layout.h"

#include <cmath>
#include <map>
#include <optional>

using engine::Rect;
using engine::Vec2;

namespace {

// The phone assumed: 6.1 inches across a 1080 x 2340 screen held upright (about 422 pixels an
// inch). Its canvas is 1080 reference pixels wide, one screen pixel each.
const Vec2 PhonePixels{1080.0f, 2340.0f};
const float PhonePixelsPerMm = std::hypot(PhonePixels.x, PhonePixels.y) / 6.1f / 25.4f;
constexpr float MinButtonMm = 9.0f;
constexpr float MinGapMm = 2.0f;

class TouchComfort : public LevelFixture {
 protected:
  // The canvas rectangles of the shown elements of these names.
  std::map<std::string, Rect> RectsOf(const std::vector<std::string>& names) {
    std::map<std::string, Rect> rects;
    engine::ForEachUiElement(CurrentScene(), Engine().Canvas().CanvasSize,
                             [&](engine::SceneObject& object, const engine::UiFrame& frame) {
                               for (const auto& name : names) {
                                 if (object.Name() == name) rects[name] = frame.CanvasRect();
                               }
                             });
    return rects;
  }
  float Millimetres(float canvasPixels) { return canvasPixels * Engine().Canvas().Scale / PhonePixelsPerMm; }
  // The gap between two rectangles, 0 when they touch or overlap.
  static float Gap(const Rect& a, const Rect& b) {
    float dx = std::max({0.0f, b.Min.x - a.Max.x, a.Min.x - b.Max.x});
    float dy = std::max({0.0f, b.Min.y - a.Max.y, a.Min.y - b.Max.y});
    return std::hypot(dx, dy);
  }
  void Tap(Vec2 at) {
    Script.Down(at);
    Frames(1);
    Script.Up(at);
    Frames(1);
  }

  PointerScript Script;
};

TEST_F(TouchComfort, ATapOnTheResetButtonNeverAlsoTurnsGravity) {
  Game::GlobalIsFirstDrag = false;
  LoadNamed(SceneNames::Level(1));
  Engine().AddInputSource(&Script);
  Frames(2);
  Script.Down({300, 700});
  Frames(1);
  for (int i = 1; i <= 10; ++i) {
    Script.Move({300.0f + 40.0f * static_cast<float>(i), 700});
    Frames(1);
  }
  Script.Up({700, 700});
  Frames(5);
  ASSERT_EQ(CountTrace("launch"), 1);

  // Twice, so gravity is down again: a restart with gravity up turns it down on its own.
  Tap({540, 1000});
  Tap({540, 1000});
  ASSERT_EQ(CountTrace("gravity-inverted"), 2) << "a tap off the buttons turns gravity";

  Rect reset = RectsOf({"ResetButton"}).at("ResetButton");
  // Its middle, and just inside a corner, where a thumb reaching for it lands as often.
  for (Vec2 at : {reset.Center(), Vec2(reset.Min.x + 3.0f, reset.Max.y - 3.0f)}) {
    long resets = CountTrace("level-reset");
    Tap(at);
    EXPECT_EQ(CountTrace("level-reset"), resets + 1) << "the button took the tap";
    EXPECT_EQ(CountTrace("gravity-inverted"), 2) << "and gravity stayed as it was";
    Script.Down({300, 700});
    Frames(1);
    Script.Move({700, 700});
    Frames(1);
    Script.Up({700, 700});
    Frames(5);
  }
}

TEST_F(TouchComfort, TheResetAndResultButtonsAreAThumbWideAndApartOnAPhone) {
  Engine().SetCanvasMetrics(engine::CanvasMetrics::ForWindow(PhonePixels));
  LoadNamed(SceneNames::Level(1));
  Frames(2);
  CurrentScene().FindFirst<GameOverBehaviour>(true)->ShowGameOver(FinishedGame(1, 5.0, 1));
  Frames(30);
  const std::vector<std::string> resultButtons = {"ListButton", "RestartButton", "NextLevelButton", "SignInButton"};
  std::vector<std::string> names = resultButtons;
  names.push_back("ResetButton");
  auto rects = RectsOf(names);
  for (const char* always : {"ResetButton", "ListButton", "RestartButton", "NextLevelButton"}) {
    EXPECT_TRUE(rects.count(always)) << always << " is shown";
  }
  for (const auto& [name, rect] : rects) {
    EXPECT_GE(Millimetres(rect.Size().x), MinButtonMm) << name;
    EXPECT_GE(Millimetres(rect.Size().y), MinButtonMm) << name;
  }
  for (const auto& a : resultButtons) {
    for (const auto& b : resultButtons) {
      if (a >= b || !rects.count(a) || !rects.count(b)) continue;
      EXPECT_GE(Millimetres(Gap(rects[a], rects[b])), MinGapMm) << a << " and " << b;
    }
  }
  Engine().SetCanvasMetrics(engine::CanvasMetrics::Reference());
}

// Phones held sideways, the window the whole screen. The canvas keeps its 1920 reference pixels of
// height, so a landscape screen shows each reference pixel smaller than the same phone upright: the
// HUD and result buttons need a landscape size of their own. 960 x 540 and 1280 x 720 are desktop
// windows of a 16:9 phone's shape, measured as if they filled one.
struct SidewaysPhone {
  const char* name;
  Vec2 pixels;
  float inches;  // the screen's diagonal
};

TEST_F(TouchComfort, TheResetAndResultButtonsAreAThumbWideAndApartOnAPhoneHeldSideways) {
  const SidewaysPhone phones[] = {
      {"6.1-inch 2340 x 1080", {2340.0f, 1080.0f}, 6.1f},
      {"6.7-inch 2400 x 1080", {2400.0f, 1080.0f}, 6.7f},
      {"5.5-inch 16:9 as 960 x 540", {960.0f, 540.0f}, 5.5f},
      {"5-inch 16:9 as 1280 x 720", {1280.0f, 720.0f}, 5.0f},
  };
  const std::vector<std::string> resultButtons = {"ListButton", "RestartButton", "NextLevelButton", "SignInButton"};
  std::vector<std::string> names = resultButtons;
  names.push_back("ResetButton");
  double seconds = 8.0;
  for (const auto& phone : phones) {
    SCOPED_TRACE(phone.name);
    auto metrics = engine::CanvasMetrics::ForWindow(phone.pixels);
    float pixelsPerMm = std::hypot(phone.pixels.x, phone.pixels.y) / phone.inches / 25.4f;
    auto mm = [&](float canvasPixels) { return canvasPixels * metrics.Scale / pixelsPerMm; };
    Engine().SetCanvasMetrics(metrics);
    LoadNamed(SceneNames::Level(1));
    Frames(2);
    // Each a second quicker, so each is a new best and the sign-in offer shows with the others.
    CurrentScene().FindFirst<GameOverBehaviour>(true)->ShowGameOver(FinishedGame(1, seconds, 1));
    seconds -= 1.0;
    Frames(30);
    auto rects = RectsOf(names);
    for (const char* always : {"ResetButton", "ListButton", "RestartButton", "NextLevelButton", "SignInButton"}) {
      EXPECT_TRUE(rects.count(always)) << always << " is shown";
    }
    for (const auto& [name, rect] : rects) {
      EXPECT_GE(mm(rect.Size().x), MinButtonMm) << name;
      EXPECT_GE(mm(rect.Size().y), MinButtonMm) << name;
      Rect canvas{Vec2(0.0f), metrics.CanvasSize};
      EXPECT_TRUE(rect.Min.x >= canvas.Min.x && rect.Min.y >= canvas.Min.y && rect.Max.x <= canvas.Max.x &&
                  rect.Max.y <= canvas.Max.y)
          << name << " lies wholly on the screen";
    }
    for (const auto& a : resultButtons) {
      for (const auto& b : resultButtons) {
        if (a >= b || !rects.count(a) || !rects.count(b)) continue;
        EXPECT_GE(mm(Gap(rects[a], rects[b])), MinGapMm) << a << " and " << b;
      }
    }
  }
  Engine().SetCanvasMetrics(engine::CanvasMetrics::Reference());
}

}  // namespace
