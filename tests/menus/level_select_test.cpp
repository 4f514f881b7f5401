// The level screen as shipped: stars and locks from stored progress, paging, and the chosen level.

#include "core/scene_names.h"
#include "tests/support/menu_fixture.h"

#include "core/assisted_results.h"
#include "menus/level_select_behaviour.h"
#include "menus/level_select_canvas_behaviour.h"
#include "platform/system/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"

namespace {

constexpr const char* LevelSelect = SceneNames::LevelSelect;

class LevelSelectTest : public MenuFixture {
 protected:
  LevelSelectCanvasBehaviour& Screen() { return *CurrentScene().FindFirst<LevelSelectCanvasBehaviour>(); }
  LevelSelectBehaviour& Button(int slot) { return Get<LevelSelectBehaviour>("LevelButton" + std::to_string(slot)); }
  // "+" a won star, "-" an empty one, "L" locked.
  std::string Look(int slot) {
    auto& button = Button(slot);
    if (button.LockImage->Object().ActiveInHierarchy()) return "L";
    std::string look;
    for (size_t i = 0; i < 3; ++i) {
      if (button.StarOnImages[i]->Object().ActiveInHierarchy()) look += "+";
      if (button.StarOffImages[i]->Object().ActiveInHierarchy()) look += "-";
    }
    return look;
  }
  bool Interactable(const std::string& name) { return Get<engine::Button>(name).Interactable; }
  std::string StageTitle() { return Get<engine::Text>("StageText").GetText(); }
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
    EXPECT_EQ(Look(slot), "---") << slot;
  }
}

// The mark of an assisted best with its speed, on finished levels only; a key from before the
// assist (none) or a record of a level not finished shows none.
TEST_F(LevelSelectTest, AnAssistedBestShowsItsMarkBesideTheStars) {
  SeedProgress({{1, 3}, {2, 2}, {3, 1}});
  // A store from before the assist lacks the key: every best is a full-speed one.
  Open(LevelSelect);
  for (int slot = 1; slot <= 12; ++slot) EXPECT_FALSE(Button(slot).AssistMark->Object().ActiveInHierarchy()) << slot;

  engine::Preferences::SetString(AssistedResults::SettingKey, "2|60;3|80;4|60;junk;5|x;");
  Open(LevelSelect);
  struct Row {
    int slot;
    const char* mark;  // the mark's text, or empty for none
  };
  for (Row row : {Row{1, ""}, Row{2, "60%"}, Row{3, "80%"}, Row{4, ""}, Row{5, ""}}) {
    auto& button = Button(row.slot);
    ASSERT_TRUE(button.AssistMark);
    EXPECT_EQ(button.AssistMark->Object().ActiveInHierarchy(), *row.mark != '\0') << row.slot;
    if (*row.mark) {
      EXPECT_EQ(button.AssistMarkText->GetText(), row.mark) << row.slot;
    }
  }
  // Clear of the stars and the number, inside the button.
  auto rectOf = [&](engine::SceneObject& object) {
    return engine::FrameOf(object, Engine().Canvas().CanvasSize).CanvasRect();
  };
  engine::Rect mark = rectOf(Button(2).AssistMark->Object());
  engine::Rect button = rectOf(Button(2).Object());
  EXPECT_TRUE(mark.Min.x >= button.Min.x && mark.Max.x <= button.Max.x && mark.Max.y <= button.Max.y);
  for (auto* star : Button(2).StarOnImages) EXPECT_GT(mark.Min.y, rectOf(star->Object()).Max.y);
  EXPECT_GT(mark.Min.x, rectOf(Button(2).LevelText->Object()).Center().x + 40.0f);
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
  EXPECT_TRUE(RunUntilScene(SceneNames::Level(1)));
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
  EXPECT_TRUE(RunUntilScene(SceneNames::Level(2)));
}

// A damaged installation, a level's scene file gone: the choice fails with a logged error naming the
// scene, the screen fades back in and still works.
TEST_F(LevelSelectTest, ALevelWhoseSceneFileIsMissingIsLoggedAndTheScreenStays) {
  SeedProgress({{1, 3}});
  Open(LevelSelect);
  const std::string missing = SceneNames::Level(Game::LevelCount + 1);
  ASSERT_FALSE(Engine().Files().Exists(missing));
  Button(1).Initialize(Game::LevelCount + 1, 0, false);  // the button of a level without its file
  Play({"LevelButton1"}, 60);
  EXPECT_EQ(CurrentScene().Name(), LevelSelect);
  EXPECT_EQ(Screen().RunningRoutineCount(), 0u);
  EXPECT_FALSE(Object("LoadingImage").ActiveSelf());
  EXPECT_EQ(Object("FadeImage").GetComponent<engine::Image>()->GetColor().a, 0.0f) << "not left opaque";
  bool logged = false;
  for (const auto& line : TraceLines("log")) {
    logged |= line.value("level", "") == "error" && line.value("text", "").find(missing) != std::string::npos;
  }
  EXPECT_TRUE(logged);
  Play({"LevelButton2"}, 1);
  EXPECT_TRUE(RunUntilScene(SceneNames::Level(2)));
}

TEST_F(LevelSelectTest, TheStagesButtonAndTheBackKeyLeadToTheStageScreen) {
  for (const char* step : {"StagesButton", "back"}) {
    Open(LevelSelect);
    Play({step}, 2);
    EXPECT_TRUE(RunUntilScene(SceneNames::StageSelect)) << step;
  }
}

TEST_F(LevelSelectTest, EmptyStoredProgressStillShowsEveryLevel) {
  engine::Preferences::SetString(LevelScoreRepository::SettingKey, "");
  Open(LevelSelect);
  EXPECT_EQ(Look(1), "---");
  EXPECT_EQ(Look(2), "L");
}

}  // namespace
