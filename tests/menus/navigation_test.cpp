// A player's whole way through the menus, headless with replayed clicks: from the main menu into
// Level 1, solving it with its reference replay, back to the level screen that now shows the
// result, and out of the game with the back key.

#include "tests/support/menu_fixture.h"

#include "menus/level_select_behaviour.h"
#include "platform/ui/image.h"

#include <fstream>

namespace {

class NavigationTest : public MenuFixture {
 protected:
  // The level's reference replay, its frames counted from the frame the level scene came in.
  void PlayLevelReplay(const std::string& file) {
    std::ifstream in(std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "replays" / file);
    auto replay = nlohmann::json::parse(in);
    long offset = Engine().FrameCount();
    for (auto& event : replay["events"]) event["frame"] = event["frame"].get<long>() + offset;
    UseReplayText(replay.dump());
  }
  bool RunUntilTrace(const std::string& event, int maxFrames) {
    for (int i = 0; i < maxFrames && TraceLines(event).empty(); ++i) Frames(1);
    return !TraceLines(event).empty();
  }
};

TEST_F(NavigationTest, FromTheMainMenuThroughLevelOneAndOut) {
  Open("Scenes/MainMenu");
  Frames(30);
  Play({"PlayButton"}, 1);
  ASSERT_TRUE(RunUntilScene("Scenes/StageSelect"));
  Frames(30);
  Play({"StageButton1"}, 1);
  ASSERT_TRUE(RunUntilScene("Scenes/LevelSelect"));
  Frames(30);
  Play({"LevelButton1"}, 1);
  ASSERT_TRUE(RunUntilScene("Scenes/Levels/Level1"));
  Frames(2);
  EXPECT_GE(CountAdCalls("banner-hide"), 1);  // the level hides the banner

  PlayLevelReplay("Level1.json");
  ASSERT_TRUE(RunUntilTrace("show-game-over", 1500));
  Frames(60);
  Play({"ListButton"}, 2);
  ASSERT_TRUE(RunUntilScene("Scenes/LevelSelect"));
  auto& level1 = Get<LevelSelectBehaviour>("LevelButton1");
  EXPECT_TRUE(level1.StarOnImages[0]->Object().ActiveInHierarchy());
  EXPECT_FALSE(Get<LevelSelectBehaviour>("LevelButton2").LockImage->Object().ActiveInHierarchy());

  Frames(30);
  Play({"back"}, 1);
  ASSERT_TRUE(RunUntilScene("Scenes/StageSelect"));
  Frames(30);
  Play({"back"}, 1);
  ASSERT_TRUE(RunUntilScene("Scenes/MainMenu"));
  Frames(30);
  EXPECT_FALSE(engine::Application::QuitRequested());
  Play({"back"}, 2);
  EXPECT_TRUE(engine::Application::QuitRequested());
}

}  // namespace
