// The stage screen as shipped: counts and locks from stored progress, and where its buttons lead.

#include "core/scene_names.h"
#include "tests/support/menu_fixture.h"

#include "menus/stage_select_behaviour.h"
#include "menus/stage_select_canvas_behaviour.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

constexpr const char* StageSelect = SceneNames::StageSelect;

// The helpers look their button up by name at the call, so they follow whichever stage screen was
// opened last. `stage` counts from 1 to 4, like the names StageButton1 to StageButton4.
class StageSelectTest : public MenuFixture {
 protected:
  StageSelectBehaviour& Stage(int stage) { return Get<StageSelectBehaviour>("StageButton" + std::to_string(stage)); }
  std::string Boxes(int stage) { return Stage(stage).BoxText->GetText(); }
  std::string Stars(int stage) { return Stage(stage).StarText->GetText(); }
  // A closed stage has its Button component disabled as a whole, so this reads Enabled() and not
  // the Interactable flag.
  bool Clickable(int stage) { return Stage(stage).Object().GetComponent<engine::Button>()->Enabled(); }
  bool Locked(int stage) { return Stage(stage).LockImage->Object().ActiveInHierarchy(); }
  bool UnlockShown(int stage) { return Stage(stage).UnlockText->Object().ActiveInHierarchy(); }
  // The list of pictures counts from 0, so stage 3 is checked against entry 2 of its own button's
  // list.
  bool PictureShown(int stage) {
    return Stage(stage).StageImages[static_cast<size_t>(stage - 1)]->Object().ActiveInHierarchy();
  }
};

TEST_F(StageSelectTest, AFreshInstallationOpensStageOneOnly) {
  Open(StageSelect);
  EXPECT_EQ(Boxes(1), "0/12");
  EXPECT_EQ(Stars(1), "0/36");
  EXPECT_TRUE(Clickable(1));
  EXPECT_FALSE(Locked(1));
  EXPECT_TRUE(PictureShown(1));
  for (int stage = 2; stage <= 4; ++stage) {
    EXPECT_EQ(Boxes(stage), "0/12") << stage;
    EXPECT_EQ(Stars(stage), "0/36") << stage;
    EXPECT_FALSE(Clickable(stage)) << stage;
    EXPECT_TRUE(Locked(stage)) << stage;
    // A closed stage shows its lock and title, never its picture.
    EXPECT_FALSE(PictureShown(stage)) << stage;
    EXPECT_TRUE(Stage(stage).LockedStageText->Object().ActiveInHierarchy());
    EXPECT_EQ(Stage(stage).LockedStageText->GetText(), "Stage " + std::to_string(stage));
    EXPECT_TRUE(UnlockShown(stage)) << stage;
  }
  // Stage 1 is open from the start and has no condition to show.
  EXPECT_FALSE(UnlockShown(1));
  // How each opens, from the repository's own counts.
  EXPECT_EQ(Stage(2).UnlockText->GetText(), "Finish 8 levels");
  EXPECT_EQ(Stage(3).UnlockText->GetText(), "Finish 16 levels");
  EXPECT_EQ(Stage(4).UnlockText->GetText(), "Finish 26 levels");
}

TEST_F(StageSelectTest, EightFinishedLevelsOpenStageTwoCountingOnlyItsOwnLevels) {
  // The stars add up to 3+2+1+3+3+2+1+2 = 17 out of 12 x 3 = 36. Eight finished levels are exactly
  // what stage 2 asks for, while stage 3 still waits for 16.
  SeedProgress({{1, 3}, {2, 2}, {3, 1}, {4, 3}, {5, 3}, {6, 2}, {7, 1}, {8, 2}});
  Open(StageSelect);
  EXPECT_EQ(Boxes(1), "8/12");
  EXPECT_EQ(Stars(1), "17/36");
  EXPECT_TRUE(Clickable(2));
  EXPECT_TRUE(PictureShown(2));
  EXPECT_FALSE(UnlockShown(2)) << "an open stage needs no way in";
  EXPECT_TRUE(UnlockShown(3));
  EXPECT_EQ(Boxes(2), "0/12");
  EXPECT_EQ(Stars(2), "0/36");
  EXPECT_FALSE(Clickable(3));
}

TEST_F(StageSelectTest, ALevelOfStageTwoCountsThereOnly) {
  // Level 13 is the first level of stage 2, so its three stars must show there and leave stage 1
  // at seven finished levels.
  SeedProgress({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {13, 3}});
  Open(StageSelect);
  EXPECT_EQ(Boxes(1), "7/12");
  EXPECT_EQ(Boxes(2), "1/12");
  EXPECT_EQ(Stars(2), "3/36");
}

TEST_F(StageSelectTest, ALockedButtonShowsNoCountsWhateverItIsGiven) {
  Open(StageSelect);
  // Nonzero numbers go in for a stage that is still locked, and both texts must go on reading
  // zero.
  Stage(3).Initialize(5, 12, true);
  EXPECT_EQ(Boxes(3), "0/12");
  EXPECT_EQ(Stars(3), "0/36");
}

TEST_F(StageSelectTest, AStageSetsTheSelectionBeforeTheFadeAndLeadsToTheLevelScreen) {
  SeedProgress({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}});
  Open(StageSelect);
  Frames(30);  // the screen has faded in
  Play({"StageButton2"}, 2);
  // The selection must already be set while the stage screen is still up, or the level screen
  // could open without knowing its stage.
  EXPECT_EQ(Game::GlobalSelectedStage, 2);
  EXPECT_EQ(CurrentScene().Name(), StageSelect);  // still fading
  EXPECT_TRUE(RunUntilScene(SceneNames::LevelSelect));
}

TEST_F(StageSelectTest, ALockedStageCannotBeChosen) {
  Open(StageSelect);
  // Forty frames give a wrongly started change of scene time to show. The selection staying 0
  // proves that the click was not taken at all.
  Play({"StageButton3"}, 40);
  EXPECT_EQ(Game::GlobalSelectedStage, 0);
  EXPECT_EQ(CurrentScene().Name(), StageSelect);
}

TEST_F(StageSelectTest, TheMainMenuButtonAndTheBackKeyLeadToTheMainMenu) {
  for (const char* step : {"MainMenuButton", "back"}) {
    // Opened anew for both steps, because the step before has left for the main menu.
    Open(StageSelect);
    Play({step}, 2);
    EXPECT_TRUE(RunUntilScene(SceneNames::MainMenu)) << step;
  }
}

TEST_F(StageSelectTest, TheScreenShowsTheBanner) {
  Open(SceneNames::MainMenu);
  Frames(70);
  ASSERT_TRUE(Ads() && Ads()->HasBannerView());
  Ads()->HideBanner();
  // Counted after the banner is hidden and before the stage screen opens, so showings made by the
  // main menu do not count and the difference of 1 belongs to this screen.
  long shows = CountAdCalls("banner-show");
  Open(StageSelect);
  EXPECT_EQ(CountAdCalls("banner-show"), shows + 1);
}

}  // namespace
