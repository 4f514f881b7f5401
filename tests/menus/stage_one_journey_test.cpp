// A new player's way through stage 1: from the main menu into Level 1, and from each level's
// result panel on to the next one by its next button, solving every level with its reference
// replay, until Level 12 is won. Each next button is open only because the level before was
// finished: the unlocking rules as shipped, with the first launch of the session (the
// first-drag launch) made on Level 1.

#include "tests/support/menu_fixture.h"

#include "overlays/game_over_behaviour.h"
#include "platform/ui/button.h"

namespace {

class StageOneJourney : public MenuFixture {};

TEST_F(StageOneJourney, EveryLevelOfStageOneIsWonAndOpensTheNext) {
  ASSERT_NO_FATAL_FAILURE(WalkFromTheMainMenuIntoLevelOne());

  for (int level = 1; level <= 12; ++level) {
    SCOPED_TRACE("Level " + std::to_string(level));
    Frames(2);
    PlayLevelReplay(level);
    ASSERT_TRUE(RunUntilPanelOf(level, 60 * 60));
    EXPECT_EQ(CountTrace("ball-died"), 0);
    EXPECT_EQ(TraceLines("attempt").back()["stars"], 3);
    if (level == 12) break;
    Frames(60);
    auto* panel = CurrentScene().FindFirst<GameOverBehaviour>(true);
    ASSERT_TRUE(panel->NextLevelButton->Interactable) << "the next level is open once this one is finished";
    Play({"NextLevelButton"}, 2);
    ASSERT_TRUE(RunUntilScene("Scenes/Levels/Level" + std::to_string(level + 1)));
  }

  LevelScoreRepository repository;
  ASSERT_TRUE(repository.Load());
  for (int level = 1; level <= 12; ++level) EXPECT_EQ(repository.GetLevelScoreForNumber(level)->Stars, 3) << level;
  EXPECT_TRUE(repository.IsLevelOpen(13));
}

}  // namespace
