// A player's whole way through the menus, headless with replayed clicks: from the main menu into
// Level 1, solving it with its reference replay, back to the level screen that now shows the
// result, and out of the game with the back key.

#include "core/scene_names.h"
#include "tests/support/menu_fixture.h"

#include "menus/level_select_behaviour.h"
#include "platform/ui/image.h"

namespace {

class NavigationTest : public MenuFixture {
 protected:
  bool RunUntilTrace(const std::string& event, int maxFrames) {
    for (int i = 0; i < maxFrames && TraceLines(event).empty(); ++i) Frames(1);
    return !TraceLines(event).empty();
  }
};

TEST_F(NavigationTest, FromTheMainMenuThroughLevelOneAndOut) {
  ASSERT_NO_FATAL_FAILURE(WalkFromTheMainMenuIntoLevelOne());
  Frames(2);
  EXPECT_GE(CountAdCalls("banner-hide"), 1);  // the level hides the banner

  PlayLevelReplay(1);
  ASSERT_TRUE(RunUntilTrace("show-game-over", 1500));
  Frames(60);
  Play({"ListButton"}, 2);
  ASSERT_TRUE(RunUntilScene(SceneNames::LevelSelect));
  auto& level1 = Get<LevelSelectBehaviour>("LevelButton1");
  EXPECT_TRUE(level1.StarOnImages[0]->Object().ActiveInHierarchy());
  EXPECT_FALSE(Get<LevelSelectBehaviour>("LevelButton2").LockImage->Object().ActiveInHierarchy());

  Frames(30);
  Play({"back"}, 1);
  ASSERT_TRUE(RunUntilScene(SceneNames::StageSelect));
  Frames(30);
  Play({"back"}, 1);
  ASSERT_TRUE(RunUntilScene(SceneNames::MainMenu));
  Frames(30);
  EXPECT_FALSE(engine::Application::QuitRequested());
  Play({"back"}, 2);
  EXPECT_TRUE(engine::Application::QuitRequested());
}

}  // namespace
