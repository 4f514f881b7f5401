// The whole game as a new player meets it: from a fresh store and the main menu into Level 1,
// then from each result panel on to the next level by its next button, every level solved by its
// reference replay, to the end of Level 48. Gravity, the first drag and the stored progress carry
// from level to level as they do for a player who never leaves: the first launch of the run is
// made on Level 1 (the strong one of a fresh start), and a level left with gravity up opens the
// next with gravity up.

#include "tests/support/menu_fixture.h"

namespace {

class GameJourney : public MenuFixture {
 protected:
  static bool StageOpen(int stage) {
    LevelScoreRepository repository;
    repository.Load();
    return repository.IsStageOpen(stage);
  }
};

TEST_F(GameJourney, EveryLevelIsWonWithThreeStarsEachStageOpensAtItsCountAndTheGameEnds) {
  ASSERT_NO_FATAL_FAILURE(WalkFromTheMainMenuIntoLevelOne());
  ASSERT_TRUE(Game::GlobalIsFirstDrag) << "a fresh start's first launch is yet to come";

  auto stagesOpenAtTheirCount = [](int level) {
    EXPECT_FALSE(Game::GlobalIsFirstDrag) << "spent by Level 1's launch";
    for (int stage = 2; stage <= Game::StageCount; ++stage) {
      // Every level so far finished once: the count of finished levels is the level's number.
      EXPECT_EQ(StageOpen(stage), level >= LevelScoreRepository::LevelsToOpenStage(stage)) << "stage " << stage;
    }
  };
  ASSERT_NO_FATAL_FAILURE(PlayOnByNextButtons(1, Game::LevelCount, stagesOpenAtTheirCount));

  Frames(60);
  auto* panel = CurrentScene().FindFirst<GameOverBehaviour>(true);
  EXPECT_TRUE(panel->GameFinishedCallout->ActiveInHierarchy()) << "the last level ends the game";
  EXPECT_FALSE(panel->NextLevelButton->Object().ActiveInHierarchy()) << "nothing comes after Level 48";

  LevelScoreRepository repository;
  ASSERT_TRUE(repository.Load());
  EXPECT_EQ(repository.GetLevelsFinishedCount(), Game::LevelCount);
  for (int level = 1; level <= Game::LevelCount; ++level) {
    EXPECT_EQ(repository.GetLevelScoreForNumber(level)->Stars, 3) << level;
  }
}

}  // namespace
