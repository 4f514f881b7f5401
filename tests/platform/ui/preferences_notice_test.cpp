#include "platform/ui/preferences_notice.h"

#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A data folder whose prefs.json cannot be read: a folder stands in its place.
fs::path UnreadablePreferences() {
  fs::path folder = fs::temp_directory_path() / ("quillmere-notice-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "prefs.json");
  return folder;
}

class PreferencesNoticeTest : public EngineFixture {
 protected:
  PreferencesNoticeTest() : EngineFixture(UnreadablePreferences()) {}
  ~PreferencesNoticeTest() override { fs::remove_all(Engine().Settings().DataFolder); }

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
