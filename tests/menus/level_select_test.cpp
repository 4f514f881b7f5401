// The level screen as shipped: stars and locks from stored progress, paging, and the chosen level.

#include "tests/support/menu_fixture.h"

#include "menus/level_select_behaviour.h"
#include "menus/level_select_canvas_behaviour.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"

namespace {

constexpr const char* LevelSelect = "Scenes/LevelSelect";

class LevelSelectTest : public MenuFixture {
 protected:
  LevelSelectCanvasBehaviour& Screen() { return *CurrentScene().FindFirst<LevelSelectCanvasBehaviour>(); }
  LevelSelectBehaviour& Button(int slot) { return Get<LevelSelectBehaviour>("LevelButton" + std::to_string(slot)); }
  // "+" a won star, "-" an empty one, "L" locked, "S" coming soon.
  std::string Look(int slot) {
    auto& button = Button(slot);
    if (button.LockImage->Object().ActiveInHierarchy()) return "L";
    if (button.IsComingSoon()) return "S";
    std::string look;
    for (size_t i = 0; i < 3; ++i) {
      if (button.StarOnImages[i]->Object().ActiveInHierarchy()) look += "+";
      if (button.StarOffImages[i]->Object().ActiveInHierarchy()) look += "-";
    }
    return look;
  }
  bool Interactable(const std::string& name) { return Get<engine::Button>(name).Interactable; }
  std::string StageTitle() { return Get<engine::Text>("StageText").GetText(); }
  bool SceneExists(int level) { return Engine().Files().Exists(Game::LevelSceneName(level)); }
};

TEST_F(LevelSelectTest, AFreshInstallationShowsLevelOneOpenWithEmptyStars) {
  Open(LevelSelect);
  EXPECT_EQ(Game::GlobalSelectedStage, 1);
  EXPECT_EQ(StageTitle(), "Stage 1");
  EXPECT_EQ(Look(1), "---");
  EXPECT_TRUE(Button(1).Object().GetComponent<engine::Button>()->Enabled());
  for (int slot = 2; slot <= 12; ++slot) {
    EXPECT_EQ(Look(slot), "L") << slot;
    EXPECT_FALSE(Button(slot).Object().GetComponent<engine::Button>()->Enabled()) << slot;
    EXPECT_TRUE(Button(slot).LevelLockedText->Object().ActiveInHierarchy());
    EXPECT_FALSE(Button(slot).LevelText->Object().ActiveInHierarchy());
  }
  EXPECT_FALSE(Interactable("PreviousStageButton"));
  EXPECT_FALSE(Interactable("NextStageButton"));
}

TEST_F(LevelSelectTest, FinishedLevelsShowTheirStarsAndOpenTheRest) {
  SeedProgress({{1, 3}, {2, 2}});
  Open(LevelSelect);
  EXPECT_EQ(Look(1), "+++");
  EXPECT_EQ(Look(2), "++-");
  for (int slot = 3; slot <= 12; ++slot) {
    EXPECT_EQ(Look(slot), SceneExists(slot) ? "---" : "S") << slot;
  }
}

TEST_F(LevelSelectTest, ALevelButtonShowsAnyStarCount) {
  Open(LevelSelect);
  struct Row {
    int stars;
    const char* look;
  };
  for (Row row : {Row{0, "---"}, Row{1, "+--"}, Row{2, "++-"}, Row{3, "+++"}, Row{4, ""}, Row{-1, ""}}) {
    Button(1).Initialize(1, row.stars, false);
    EXPECT_EQ(Look(1), row.look) << row.stars;
  }
}

TEST_F(LevelSelectTest, PagingReInitialisesTheButtonsAndSubscribesOnce) {
  SeedProgress({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}});
  Open(LevelSelect);
  EXPECT_TRUE(Interactable("NextStageButton"));
  Play({"NextStageButton"});
  EXPECT_EQ(Game::GlobalSelectedStage, 2);
  EXPECT_EQ(StageTitle(), "Stage 2");
  EXPECT_EQ(Button(1).Level, 13);
  EXPECT_EQ(Button(12).Level, 24);
  EXPECT_TRUE(Interactable("PreviousStageButton"));
  EXPECT_FALSE(Interactable("NextStageButton"));  // stage 3 needs 16 finished levels
  Play({"PreviousStageButton", "NextStageButton", "PreviousStageButton"});
  EXPECT_EQ(Game::GlobalSelectedStage, 1);
  EXPECT_EQ(Button(1).LevelSelectClickedHandler.SubscriberCount(), 1u);
  Play({"LevelButton1"}, 1);
  EXPECT_EQ(Game::GlobalSelectedLevel, 1);
  EXPECT_EQ(Screen().RunningRoutineCount(), 1u);  // one fade-and-load, not two
  EXPECT_TRUE(RunUntilScene("Scenes/Levels/Level1"));
}

TEST_F(LevelSelectTest, ALockShownOnOneStageDoesNotStayWhenPagingToAnOpenLevel) {
  Game::GlobalSelectedStage = 2;  // as a level of stage 2 leaves it when played from the command line
  Open(LevelSelect);
  EXPECT_EQ(Look(1), "L");
  Play({"PreviousStageButton"});
  EXPECT_EQ(Button(1).Level, 1);
  EXPECT_EQ(Look(1), "---");
}

TEST_F(LevelSelectTest, AChosenLevelLoadsItsScene) {
  SeedProgress({{1, 2}});
  Open(LevelSelect);
  Play({"LevelButton2"}, 1);
  EXPECT_EQ(Game::GlobalSelectedLevel, 2);
  EXPECT_TRUE(RunUntilScene("Scenes/Levels/Level2"));
}

TEST_F(LevelSelectTest, ALevelWithoutItsSceneIsComingSoonAndStaysHere) {
  Game::GlobalTestMode = true;
  int missing = 0;
  for (int level = 1; level <= Game::LevelCount && !missing; ++level) {
    if (!SceneExists(level)) missing = level;
  }
  if (!missing) GTEST_SKIP() << "every level has its scene";
  Game::GlobalSelectedStage = (missing + 11) / 12;
  Open(LevelSelect);
  int slot = missing - 12 * (Game::GlobalSelectedStage - 1);
  EXPECT_EQ(Look(slot), "S");
  Play({"LevelButton" + std::to_string(slot)}, 40);
  EXPECT_EQ(CurrentScene().Name(), LevelSelect);
  EXPECT_EQ(Screen().RunningRoutineCount(), 0u);
  EXPECT_EQ(Screen().ComingSoonNote->GetText(), "Level " + std::to_string(missing) + " is coming soon");
  EXPECT_TRUE(Screen().ComingSoonNote->Object().ActiveInHierarchy());
  Frames(130);
  EXPECT_FALSE(Screen().ComingSoonNote->Object().ActiveInHierarchy());
}

TEST_F(LevelSelectTest, TheComingSoonNoteStandsClearOfTheLevelButtonsAtEveryWindowShape) {
  Game::GlobalTestMode = true;
  for (engine::Vec2 window : {engine::Vec2(540, 960), engine::Vec2(960, 540), engine::Vec2(1080, 1920)}) {
    SCOPED_TRACE(std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
    Engine().SetCanvasMetrics(engine::CanvasMetrics::ForWindow(window));
    Open(LevelSelect);
    Frames(1);
    // Shown by code, as a click shows it: laid out for the window's shape at once.
    Screen().ComingSoonNote->Object().SetActive(true);
    engine::Vec2 canvas = Engine().Canvas().CanvasSize;
    auto rectOf = [&](const std::string& name) { return engine::FrameOf(Object(name), canvas).CanvasRect(); };
    engine::Rect note = rectOf("ComingSoonNote");
    auto clear = [&](const engine::Rect& other) {
      return note.Max.x <= other.Min.x || other.Max.x <= note.Min.x || note.Max.y <= other.Min.y ||
             other.Max.y <= note.Min.y;
    };
    for (int slot = 1; slot <= Game::LevelsPerStage; ++slot) {
      EXPECT_TRUE(clear(rectOf("LevelButton" + std::to_string(slot)))) << "LevelButton" << slot;
    }
    EXPECT_TRUE(clear(rectOf("StagesButton")));
  }
  Engine().SetCanvasMetrics(engine::CanvasMetrics::Reference());
}

TEST_F(LevelSelectTest, TheStagesButtonAndTheBackKeyLeadToTheStageScreen) {
  for (const char* step : {"StagesButton", "back"}) {
    Open(LevelSelect);
    Play({step}, 2);
    EXPECT_TRUE(RunUntilScene("Scenes/StageSelect")) << step;
  }
}

TEST_F(LevelSelectTest, EmptyStoredProgressStillShowsEveryLevel) {
  engine::Preferences::SetString(LevelScoreRepository::SettingKey, "");
  Open(LevelSelect);
  EXPECT_EQ(Look(1), "---");
  EXPECT_EQ(Look(2), "L");
}

}  // namespace
