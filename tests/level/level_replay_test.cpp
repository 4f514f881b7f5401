// The shipped levels played headless from their reference replays, through the real loop.

#include "support/level_fixture.h"

#include "core/level_score_repository.h"

namespace {

struct ReferenceRun {
  const char* scene;
  const char* replay;
  int level;
  int inversions;
};
void PrintTo(const ReferenceRun& run, std::ostream* os) { *os << run.replay; }

class LevelReplay : public LevelFixture, public ::testing::WithParamInterface<ReferenceRun> {};

TEST_P(LevelReplay, ReferenceReplayReachesTheGoalAndStoresTheResult) {
  const ReferenceRun& run = GetParam();
  LoadNamed(run.scene);
  UseReplay(run.replay);
  Frames(1200);

  EXPECT_EQ(CountTrace("ball-died"), 0);
  ASSERT_GE(CountTrace("goal"), 1);
  ASSERT_EQ(CountTrace("show-game-over"), 1);
  auto shown = TraceLines("show-game-over").at(0);
  EXPECT_EQ(shown["level"], run.level);
  EXPECT_EQ(shown["gravityCount"], run.inversions);

  LevelScoreRepository repository;
  ASSERT_TRUE(repository.Load());
  const LevelScore* stored = repository.GetLevelScoreForNumber(run.level);
  ASSERT_TRUE(stored);
  EXPECT_GT(stored->Score, 0) << "the result is stored as the level's best";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelReplay,
                         ::testing::Values(ReferenceRun{"Scenes/Levels/Level1", "replays/Level1.json", 1, 3},
                                           ReferenceRun{"Scenes/Levels/Level2", "replays/Level2.json", 2, 1}),
                         [](const auto& testCase) { return "Level" + std::to_string(testCase.param.level); });

}  // namespace
