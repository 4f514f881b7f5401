// Every screen and overlay state of the game at the three window shapes a player meets first
// (540 x 960, 960 x 540, 1080 x 1920), laid out headless by the UI layer: no two elements that
// stand side by side overlap, nothing leaves the canvas, and no label's text runs outside its
// box as the UI pass sets it (the same fonts, sizes and wraps as drawn in a window).

#include "core/scene_names.h"
#include "tests/support/case_name.h"
#include "tests/support/finished_game.h"
#include "tests/support/menu_fixture.h"

#include "menus/rate_nag_dialog_behaviour.h"
#include "overlays/game_over_behaviour.h"
#include "platform/render/font_set.h"
#include "platform/stand_in/stand_in_leaderboard_screen.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"
#include "services/game_service_ids.h"

#include <functional>
#include <set>
#include <sstream>

namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;

class ScreenLayoutTest;

struct ScreenCase {
  const char* name;
  std::function<void(ScreenLayoutTest&)> open;
  // Pairs of element names meant to lie over each other (a badge over its button).
  std::set<std::pair<std::string, std::string>> overlapping = {};
};

struct WindowShape {
  const char* name;
  Vec2 pixels;
};

struct LayoutCase {
  ScreenCase screen;
  WindowShape window;
  std::string name;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// One drawn element: its rectangle in canvas pixels (a label's: the text as set, not its box)
// and where it sits in the tree.
struct Element {
  SceneObject* object;
  Rect rect;
  bool fillsTheCanvas;
  const engine::Image* image;  // none for a label
};

bool IsAncestor(const SceneObject* ancestor, const SceneObject* object) {
  for (const SceneObject* up = object->Parent(); up; up = up->Parent()) {
    if (up == ancestor) return true;
  }
  return false;
}

bool Inside(const Rect& inner, const Rect& outer) {
  constexpr float Slack = 0.5f;
  return inner.Min.x >= outer.Min.x - Slack && inner.Min.y >= outer.Min.y - Slack &&
         inner.Max.x <= outer.Max.x + Slack && inner.Max.y <= outer.Max.y + Slack;
}

// A piece of a drawing (the menu's emblem, a stage's picture): an image that catches no pointer,
// under an image, beside other such pieces.
bool IsDrawingPiece(const Element& e) {
  return e.image && !e.image->RaycastTarget && !e.object->GetComponent<engine::Text>() && e.object->Parent() &&
         e.object->Parent()->GetComponent<engine::Image>();
}

bool IsOpaquePanel(const Element& e) {
  return e.image && e.image->GetColor().a >= 1.0f &&
         (e.image->Shape == engine::ImageShape::Rectangle || e.image->Shape == engine::ImageShape::RoundedRectangle);
}

// Whether two shown elements, `a` drawn before `b`, may share pixels: one holds the other, `b` is
// laid on `a` (wholly inside it), or both are pieces of one drawing.
bool MayOverlap(const Element& a, const Element& b) {
  if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) return true;
  if (a.image && Inside(b.rect, a.rect)) return true;
  return IsDrawingPiece(a) && IsDrawingPiece(b) && a.object->Parent() == b.object->Parent();
}

// Overlap of more than half a canvas pixel both ways: edges that touch do not count.
bool Overlap(const Rect& a, const Rect& b) {
  constexpr float Slack = 0.5f;
  return a.Min.x + Slack < b.Max.x && b.Min.x + Slack < a.Max.x && a.Min.y + Slack < b.Max.y &&
         b.Min.y + Slack < a.Max.y;
}

std::string Describe(const Rect& r) {
  std::ostringstream out;
  out << "[" << r.Min.x << ", " << r.Min.y << " .. " << r.Max.x << ", " << r.Max.y << "]";
  return out.str();
}

class ScreenLayoutTest : public MenuFixture, public ::testing::WithParamInterface<LayoutCase> {
 public:
  // The fixture's own steps, for the table's set-ups.
  using EngineFixture::Frames;
  using EngineFixture::Get;
  using LevelFixture::MainBall;
  using MenuFixture::SeedProgress;
  using MenuFixture::ServicesMode;
  using MenuFixture::UseServices;
  using MenuFixture::WalkFromTheMainMenuIntoLevelOne;

  // ---- Setting a screen up ----------------------------------------------------------------------
  void OpenMenu(const std::string& scene, int frames = 40) {
    Open(scene);
    Frames(frames);
  }
  void Click(const std::string& name, int frames = 40) { Play({name}, frames); }
  void OpenLeaderboards(bool withScores) {
    OpenMenu(SceneNames::MainMenu);
    std::vector<engine::GameServicesStandIn::LeaderboardEntry> rows;
    int64_t value = 48213;
    for (const auto& board : GameServiceIds::Leaderboards) {
      rows.push_back({board.Id, board.Title, withScores ? std::optional<int64_t>(value) : std::nullopt});
      value /= 7;
    }
    ASSERT_TRUE(engine::StandInLeaderboardScreen::Open(Engine(), rows));
    Frames(2);
  }
  void OpenLevel(int level = 1) { OpenMenu(SceneNames::Level(level), 10); }
  // The result panel of Level 1's scene opened for an attempt on `level`, with levels 1 .. `finished`
  // stored before and `best` as the level's stored best; `frames` later.
  void OpenResult(int level, int finished, int best, bool signedIn, int frames = 5) {
    UseServices(signedIn ? ServicesMode::Online : ServicesMode::Offline);
    if (signedIn) {
      engine::GameServices::Current().SignIn(nullptr);
      Frames(30);
    }
    std::vector<std::pair<int, int>> stored;
    for (int n = 1; n <= finished; ++n) stored.push_back({n, 1});
    SeedProgress(stored);
    if (best > 0) {
      LevelScoreRepository repository;
      repository.Load();
      *repository.GetLevelScoreForNumber(level) = {level, best, 1};
      repository.Save();
    }
    OpenLevel(1);
    CurrentScene().FindFirst<GameOverBehaviour>(true)->ShowGameOver(FinishedGame(level, 65.042, 3));
    Frames(frames);
  }

  // ---- Reading the laid-out UI ------------------------------------------------------------------
  // What is drawn, back to front, with what lies under a full-canvas backdrop that catches the
  // pointer (a dialog's dim, the result panel) left out: it is covered, not beside.
  std::vector<Element> DrawnElements() {
    Vec2 canvas = Engine().Canvas().CanvasSize;
    std::vector<Element> drawn;
    engine::ForEachUiElement(CurrentScene(), canvas, [&](SceneObject& object, const engine::UiFrame& frame) {
      auto* image = object.GetComponent<engine::Image>();
      auto* text = object.GetComponent<engine::Text>();
      bool visibleImage = image && image->IsActiveAndEnabled() && image->GetColor().a > 0.0f;
      bool visibleText = text && text->IsActiveAndEnabled() && !text->GetText().empty() && text->Colour.a > 0.0f;
      if (!visibleImage && !visibleText) return;
      Rect rect = frame.CanvasRect();
      if (!visibleImage) rect = TextRect(*text, frame);
      bool fills =
          rect.Min.x <= 0.5f && rect.Min.y <= 0.5f && rect.Max.x >= canvas.x - 0.5f && rect.Max.y >= canvas.y - 0.5f;
      if (fills && visibleImage && image->RaycastTarget) drawn.clear();
      drawn.push_back({&object, rect, fills, visibleImage ? image : nullptr});
    });
    // What a later opaque panel covers whole is hidden (the score-posted strip waiting behind the
    // result card), whatever else stands on that panel.
    std::vector<Element> shown;
    for (size_t i = 0; i < drawn.size(); ++i) {
      bool hidden = false;
      for (size_t j = i + 1; j < drawn.size() && !hidden; ++j) {
        hidden = IsOpaquePanel(drawn[j]) && !IsAncestor(drawn[i].object, drawn[j].object) &&
                 Inside(drawn[i].rect, drawn[j].rect);
      }
      if (!hidden) shown.push_back(drawn[i]);
    }
    return shown;
  }

  void ExpectNothingOverlapsOrLeavesTheCanvas(const ScreenCase& screen) {
    Vec2 canvas = Engine().Canvas().CanvasSize;
    std::vector<Element> drawn = DrawnElements();
    ASSERT_FALSE(drawn.empty());
    for (size_t i = 0; i < drawn.size(); ++i) {
      const Element& a = drawn[i];
      EXPECT_TRUE(a.rect.Min.x >= -0.5f && a.rect.Min.y >= -0.5f && a.rect.Max.x <= canvas.x + 0.5f &&
                  a.rect.Max.y <= canvas.y + 0.5f)
          << a.object->Name() << " leaves the canvas: " << Describe(a.rect);
      if (a.fillsTheCanvas) continue;
      for (size_t j = i + 1; j < drawn.size(); ++j) {
        const Element& b = drawn[j];
        if (b.fillsTheCanvas || MayOverlap(a, b)) continue;
        if (screen.overlapping.count({a.object->Name(), b.object->Name()}) ||
            screen.overlapping.count({b.object->Name(), a.object->Name()})) {
          continue;
        }
        EXPECT_FALSE(Overlap(a.rect, b.rect)) << a.object->Name() << " " << Describe(a.rect) << " and "
                                              << b.object->Name() << " " << Describe(b.rect) << " overlap";
      }
    }
  }

  void ExpectEveryTextInsideItsBox() {
    engine::FontSet& fonts = Fonts();
    if (!fonts.IsOpen()) GTEST_SKIP() << "no DejaVu fonts here";
    float scale = Engine().Canvas().Scale;
    for (const auto& command : engine::CollectUiDrawCommands(CurrentScene(), Engine().Canvas())) {
      if (command.Type != engine::UiDrawCommand::Kind::Label || command.Text.empty()) continue;
      int width = 0, height = 0;
      ASSERT_TRUE(engine::MeasureLabel(fonts, command, scale, width, height)) << command.Text;
      // Window pixels, as the label's texture is laid into its box; a pixel of rounding each way.
      float boxWidth = command.Area.Size().x * scale, boxHeight = command.Area.Size().y * scale;
      EXPECT_LE(width, boxWidth + 1.0f) << "\"" << command.Text << "\" is wider than its box";
      EXPECT_LE(height, boxHeight + 1.0f)
          << "\"" << command.Text << "\" is taller than its box (" << height << " > " << boxHeight << " pixels)";
    }
  }

 private:
  // Where a label's text stands as the UI pass sets it: vertically centred in its box, to the
  // side its alignment says.
  Rect TextRect(const engine::Text& text, const engine::UiFrame& frame) {
    engine::UiDrawCommand label;
    label.Type = engine::UiDrawCommand::Kind::Label;
    label.Area = frame.CanvasRect();
    label.Text = text.GetText();
    label.FontSize = text.FontSize * std::abs(frame.Scale.y);
    label.Bold = text.Bold;
    label.Alignment = text.Alignment;
    float scale = Engine().Canvas().Scale;
    int width = 0, height = 0;
    if (!Fonts().IsOpen() || !engine::MeasureLabel(Fonts(), label, scale, width, height)) return label.Area;
    Vec2 size = Vec2(static_cast<float>(width), static_cast<float>(height)) / scale;
    Vec2 centre = label.Area.Center();
    float slack = (label.Area.Size().x - size.x) * 0.5f;
    if (text.Alignment == engine::TextAlignment::Left) centre.x -= slack;
    if (text.Alignment == engine::TextAlignment::Right) centre.x += slack;
    return {centre - size * 0.5f, centre + size * 0.5f};
  }

  static engine::FontSet& Fonts() {
    static engine::FontSet fonts;
    static bool opened = [] {
      std::string error;
      return fonts.Open(error);
    }();
    (void)opened;
    return fonts;
  }
};

const std::vector<ScreenCase>& Screens() {
  using T = ScreenLayoutTest;
  static const std::vector<ScreenCase> screens = {
      {"main menu signed out", [](T& t) { t.UseServices(T::ServicesMode::Offline), t.OpenMenu(SceneNames::MainMenu); }},
      {"main menu signed in", [](T& t) { t.OpenMenu(SceneNames::MainMenu); }},
      {"options dialog", [](T& t) { t.OpenMenu(SceneNames::MainMenu), t.Click("OptionsButton"); }},
      {"about dialog", [](T& t) { t.OpenMenu(SceneNames::MainMenu), t.Click("AboutButton"); }},
      {"online message", [](T& t) { t.OpenMenu(SceneNames::MainMenu), t.Click("OnlineButton"); }},
      {"sign in failed message",
       [](T& t) {
         t.UseServices(T::ServicesMode::Offline);
         t.OpenMenu(SceneNames::MainMenu);
         t.Click("SignInButton");
       }},
      {"rate dialog",
       [](T& t) {
         t.OpenMenu(SceneNames::MainMenu);
         t.Get<RateNagDialogBehaviour>("RateNagDialog").Open();
         t.Frames(30);
       }},
      {"stage screen fresh", [](T& t) { t.OpenMenu(SceneNames::StageSelect); }},
      {"stage screen two stages open",
       [](T& t) {
         t.SeedProgress({{1, 3}, {2, 2}, {3, 1}, {4, 3}, {5, 3}, {6, 2}, {7, 1}, {8, 3}});
         t.OpenMenu(SceneNames::StageSelect);
       }},
      {"level screen fresh", [](T& t) { Game::GlobalSelectedStage = 1, t.OpenMenu(SceneNames::LevelSelect); }},
      {"level screen with stars",
       [](T& t) {
         t.SeedProgress({{1, 3}, {2, 2}, {3, 1}, {4, 3}});
         Game::GlobalSelectedStage = 1;
         t.OpenMenu(SceneNames::LevelSelect);
       }},
      {"leaderboards without scores", [](T& t) { t.OpenLeaderboards(false); }},
      {"leaderboards with scores", [](T& t) { t.OpenLeaderboards(true); }},
      {"level playing", [](T& t) { t.OpenLevel(1); }},
      {"level after a death with the banner up",
       [](T& t) {
         t.WalkFromTheMainMenuIntoLevelOne();
         t.Frames(30);
         t.MainBall().Die();
         t.Frames(20);
       }},
      {"result first finish signed out", [](T& t) { t.OpenResult(1, 0, 0, false); }},
      {"result first finish posted", [](T& t) { t.OpenResult(1, 0, 0, true, 70); }},
      {"result new best", [](T& t) { t.OpenResult(3, 2, 10, true); }},
      {"result new best signed out", [](T& t) { t.OpenResult(3, 2, 10, false); }},
      {"result not a best", [](T& t) { t.OpenResult(3, 2, 1500, true); }},
      {"result stage opened posted", [](T& t) { t.OpenResult(8, 7, 0, true, 70); }},
      {"result stage opened signed out", [](T& t) { t.OpenResult(8, 7, 0, false); }},
      {"result last level", [](T& t) { t.OpenResult(48, 47, 0, true); }},
  };
  return screens;
}

std::vector<LayoutCase> AllCases() {
  std::vector<LayoutCase> cases;
  for (const auto& screen : Screens()) {
    for (WindowShape window : {WindowShape{"540x960", {540, 960}}, WindowShape{"960x540", {960, 540}},
                               WindowShape{"1080x1920", {1080, 1920}}}) {
      cases.push_back({screen, window, std::string(screen.name) + " " + window.name});
    }
  }
  return cases;
}

TEST_P(ScreenLayoutTest, NoElementsOverlapOrLeaveTheCanvasAndNoTextRunsOutOfItsBox) {
  const LayoutCase& c = GetParam();
  Engine().SetCanvasMetrics(engine::CanvasMetrics::ForWindow(c.window.pixels));
  c.screen.open(*this);
  if (HasFatalFailure()) return;
  ExpectNothingOverlapsOrLeavesTheCanvas(c.screen);
  ExpectEveryTextInsideItsBox();
  Engine().SetCanvasMetrics(engine::CanvasMetrics::Reference());
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayoutTest, ::testing::ValuesIn(AllCases()), CaseName());

}  // namespace
