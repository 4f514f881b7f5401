/*
 * Checks that levels 1 to 48 survive the way to a scene name and back, and that near misses give
 * no level.
 */
#include "core/scene_names.h"

#include <gtest/gtest.h>

TEST(SceneNames, ALevelsSceneNameReadsBackAsItsLevel) {
  for (int level = 1; level <= 48; ++level) EXPECT_EQ(SceneNames::LevelOf(SceneNames::Level(level)), level);
}

// "Level07" is refused although 07 reads as 7.
TEST(SceneNames, NamesThatAreNoLevelsSceneReadAsNone) {
  for (const char* name : {"Scenes/MainMenu", "Scenes/Levels/Level", "Scenes/Levels/Level07", "Scenes/Levels/Level7b",
                           "Scenes/Levels/Level-7", "Scenes/Levels/Level12345", "Scenes/Tests/Level7", "Level7"}) {
    EXPECT_EQ(SceneNames::LevelOf(name), std::nullopt) << name;
  }
}
