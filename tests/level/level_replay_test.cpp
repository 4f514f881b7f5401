// The shipped levels played headless from their reference replays, through the real loop, as a
// player's launches mostly are: with the first-drag factor spent.

#include "tests/support/level_fixture.h"

#include "core/level_score_repository.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

class LevelReplay : public LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LevelReplay, ReferenceReplayReachesTheGoalAndStoresTheResult) {
  const int level = GetParam();
  const std::string name = "Level" + std::to_string(level);
  if (!std::filesystem::exists(std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "scenes/Levels" / (name + ".json"))) {
    GTEST_SKIP() << name << " is not built yet";
  }
  Game::GlobalIsFirstDrag = false;
  LoadNamed("Scenes/Levels/" + name);
  UseReplay("replays/" + name + ".json");
  Frames(60 * 60);

  EXPECT_EQ(CountTrace("ball-died"), 0);
  ASSERT_GE(CountTrace("goal"), 1);
  // The goal sensor reports every entry of the ball, so a ball that settles into the goal after
  // a bounce opens the panel again with the same result.
  ASSERT_GE(CountTrace("show-game-over"), 1);
  auto shown = TraceLines("show-game-over").at(0);
  EXPECT_EQ(shown["level"], level);

  LevelScoreRepository repository;
  ASSERT_TRUE(repository.Load());
  const LevelScore* stored = repository.GetLevelScoreForNumber(level);
  ASSERT_TRUE(stored);
  EXPECT_GT(stored->Score, 0) << "the result is stored as the level's best";

  // The attempt's own trace line carries what the panel shows.
  auto attempts = TraceLines("attempt");
  ASSERT_GE(attempts.size(), 1u);
  const auto& attempt = attempts.front();
  EXPECT_EQ(attempt["level"], level);
  EXPECT_EQ(attempt["inversions"], shown["gravityCount"]);
  EXPECT_EQ(attempt["score"], stored->Score);
  EXPECT_EQ(attempt["stars"], 3);
  EXPECT_EQ(attempt["stored"], true);
  EXPECT_GT(attempt["timeMs"].get<int64_t>(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelReplay, ::testing::Range(1, Game::LevelCount + 1),
                         [](const auto& testCase) { return "Level" + std::to_string(testCase.param); });

}  // namespace
