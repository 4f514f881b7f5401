#include "platform/ui/preferences_notice.h"

#include "platform/system/preferences.h"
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

// A store whose write-outs fail (a folder where the temporary file goes, as a full or read-only
// disk would): the player is told while they fail, and the notice goes when one is kept again.
struct UnwritablePreferences {
  UnwritablePreferences() { fs::create_directories(Folder / "prefs.json.tmp"); }
  TempFolder Folder{"notice-write"};
};

class UnwritableNoticeTest : protected UnwritablePreferences, public EngineFixture {
 protected:
  UnwritableNoticeTest() : EngineFixture(Folder.Path()) {}
  bool NoticeShown() { return CurrentScene().Find(engine::PreferencesNotice::PrefabName) != nullptr; }
};

TEST_F(UnwritableNoticeTest, ThePlayerIsToldWhileWriteOutsFailAndTheNoticeGoesWhenOneIsKept) {
  Load({{"objects", nlohmann::json::array({nlohmann::json{{"name", "Something"}}})}});
  Frames(2);
  EXPECT_FALSE(NoticeShown()) << "nothing failed yet";
  engine::Preferences::SetInt("Sound", 0);
  Frames(1);
  ASSERT_TRUE(Engine().Prefs().IsWriteFailing());
  ASSERT_TRUE(NoticeShown());
  EXPECT_NE(Get<engine::Text>("Message").GetText().find("could not be saved"), std::string::npos);
  Frames(3 * engine::PreferenceStore::FlushesBetweenRetries);
  EXPECT_EQ(TraceLines("notice").size(), 1u) << "one notice for a streak of failures, not one per retry";

  fs::remove(Folder / "prefs.json.tmp");
  Frames(engine::PreferenceStore::FlushesBetweenRetries + 1);
  EXPECT_FALSE(Engine().Prefs().IsWriteFailing());
  EXPECT_FALSE(NoticeShown()) << "the notice goes once a write-out is kept";
  EXPECT_EQ(engine::PreferenceStore(Folder.Path()).GetInt("Sound", 1), 0);
}

}  // namespace
