#include "platform/engine/preferences_notice.h"

#include "platform/system/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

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

// Either store that stops keeping a write-out, the disk (a folder where the temporary file goes)
// or a browser's storage refusing the copy (as its page reports a quota abort), tells the player
// through the same notice: the same texts and trace, gone again once a write-out is kept. A notice
// the player closed stays closed through the retries of its streak; a later streak tells again.
struct WritablePreferences {
  TempFolder Folder{"notice-either"};
};

class EitherStoreNoticeTest : protected WritablePreferences, public EngineFixture {
 protected:
  EitherStoreNoticeTest() : EngineFixture(Folder.Path()) {}
  bool NoticeShown() { return CurrentScene().Find(engine::PreferencesNotice::PrefabName) != nullptr; }
};

TEST_F(EitherStoreNoticeTest, ADiskAndABrowsersStorageThatRefuseTellThePlayerAlike) {
  Load({{"objects", nlohmann::json::array({nlohmann::json{{"name", "Something"}}})}});
  auto& store = Engine().Prefs();
  struct Case {
    const char* store;
    std::function<void()> refuse;  // after the value is set, before the frame that writes it out
    std::function<void()> afterWriteOut;
    std::function<void()> recover;
  };
  const Case cases[] = {
      {"disk", [&] { fs::create_directories(Folder / "prefs.json.tmp"); }, [] {},
       [&] { fs::remove(Folder / "prefs.json.tmp"); }},
      {"browser storage", [] {}, [&] { store.CarryFailed("aborted: storage full"); }, [&] { store.CarryDone(); }},
  };
  std::vector<std::pair<std::string, std::string>> texts;
  int value = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    c.refuse();
    engine::Preferences::SetInt("Sound", ++value);
    Frames(1);
    c.afterWriteOut();
    Frames(1);
    ASSERT_TRUE(store.IsWriteFailing());
    EXPECT_FALSE(store.IsKeptOnDisk()) << "nothing may claim the value was kept";
    ASSERT_TRUE(NoticeShown());
    texts.emplace_back(Get<engine::Text>("Message").GetText(), Get<engine::Text>("Detail").GetText());
    auto notices = TraceLines("notice");
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back()["reason"], "write-failing");

    Get<engine::Button>("Strip").OnClick();
    Frames(1);
    // Each retry fails again the same way: the browser's page answers every carry of the file.
    for (int retry = 0; retry < 3; ++retry) {
      Frames(engine::PreferenceStore::FlushesBetweenRetries + 1);
      c.afterWriteOut();
    }
    EXPECT_FALSE(NoticeShown()) << "closed by the player, it stays closed while the streak lasts";

    c.recover();
    Frames(engine::PreferenceStore::FlushesBetweenRetries + 1);
    EXPECT_FALSE(store.IsWriteFailing());
    EXPECT_TRUE(store.IsKeptOnDisk());
    EXPECT_EQ(engine::PreferenceStore(Folder.Path()).GetInt("Sound", 0), value);
  }
  EXPECT_EQ(TraceLines("notice").size(), 2u) << "one notice a streak, the second streak told as well";
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], texts[1]) << "one notice, whichever store refused";
  EXPECT_NE(texts[0].first.find("could not be saved"), std::string::npos) << texts[0].first;
}

}  // namespace
