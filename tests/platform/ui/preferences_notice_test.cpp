#include "platform/ui/preferences_notice.h"

#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_folder.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A data folder whose prefs.json cannot be read: a folder stands in its place. A base of its own,
// so that it exists before the engine opens it.
struct UnreadablePreferences {
  UnreadablePreferences() { fs::create_directories(Folder / "prefs.json"); }
  TempFolder Folder{"notice"};
};

class PreferencesNoticeTest : private UnreadablePreferences, public EngineFixture {
 protected:
  PreferencesNoticeTest() : EngineFixture(Folder.Path()) {}

  engine::Scene& LoadEmpty(const std::string& name) {
    return Load({{"objects", nlohmann::json::array({nlohmann::json{{"name", "Something"}}})}}, name);
  }
  bool NoticeShown() { return CurrentScene().Find(engine::PreferencesNotice::PrefabName) != nullptr; }
};

TEST_F(PreferencesNoticeTest, ThePlayerIsToldUntilTheyCloseIt) {
  ASSERT_TRUE(Engine().Prefs().IsMemoryOnly());
  LoadEmpty("Scenes/Tests/First");
  ASSERT_TRUE(NoticeShown());
  EXPECT_NE(Get<engine::Text>("Message").GetText().find("could not be read"), std::string::npos);
  EXPECT_EQ(TraceLines("notice").size(), 1u);

  LoadEmpty("Scenes/Tests/Second");
  EXPECT_TRUE(NoticeShown()) << "the notice follows the player to the next screen";

  Get<engine::Button>("Strip").OnClick();
  Frames(1);
  EXPECT_FALSE(NoticeShown());
  LoadEmpty("Scenes/Tests/Third");
  EXPECT_FALSE(NoticeShown()) << "once closed, it stays closed for the run";
  EXPECT_TRUE(fs::is_directory(Engine().Settings().DataFolder / "prefs.json"));
}

}  // namespace
