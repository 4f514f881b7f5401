// A player's way through a later stage: the stages before it finished, from the stage screen into
// the stage's first level, and from each level's result panel on to the next by its next button,
// solving every level with its reference replay, until the stage's last level is won with three
// stars each. The player has launched before in this run of the game (the first drag is spent):
// the first launch after the game starts is measured by `difficulty`, not by a single replay.

#include "core/scene_names.h"
#include "tests/support/case_name.h"
#include "tests/support/menu_fixture.h"

namespace {

struct StageCase {
  const char* name;
  int stage;
};

void PrintTo(const StageCase& row, std::ostream* out) { *out << row.name; }

class StageJourney : public MenuFixture, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageJourney, EveryLevelIsWonWithThreeStarsAndOpensTheNext) {
  const int stage = GetParam().stage;
  const int first = (stage - 1) * Game::LevelsPerStage + 1;
  const int last = first + Game::LevelsPerStage - 1;
  std::vector<std::pair<int, int>> before;
  for (int level = 1; level < first; ++level) before.emplace_back(level, 3);
  SeedProgress(before);
  Game::GlobalIsFirstDrag = false;

  Open(SceneNames::StageSelect);
  Frames(30);
  Play({"StageButton" + std::to_string(stage)}, 1);
  ASSERT_TRUE(RunUntilScene(SceneNames::LevelSelect));
  Frames(30);
  Play({"LevelButton1"}, 1);
  ASSERT_TRUE(RunUntilScene(SceneNames::Level(first)));

  ASSERT_NO_FATAL_FAILURE(PlayOnByNextButtons(first, last));

  LevelScoreRepository repository;
  ASSERT_TRUE(repository.Load());
  for (int level = first; level <= last; ++level) {
    EXPECT_EQ(repository.GetLevelScoreForNumber(level)->Stars, 3) << level;
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, StageJourney,
                         ::testing::Values(StageCase{"StageTwo", 2}, StageCase{"StageThree", 3},
                                           StageCase{"StageFour", 4}),
                         CaseName{});

}  // namespace
