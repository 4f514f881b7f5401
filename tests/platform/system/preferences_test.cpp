#include "platform/system/preferences.h"
#include "platform/system/trace.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PreferencesTest : public ProcessFixture {
 protected:
  void WriteFile(const std::string& text) { std::ofstream(_folder / "prefs.json") << text; }
  TempFolder _folder{"prefs"};
};

TEST_F(PreferencesTest, ValuesSurviveARestartWithTheirTypes) {
  {
    engine::PreferenceStore store(_folder.Path());
    store.SetInt("Sound", 0);
    store.SetString("LevelScoreSetting", "1,1500,3;");
    store.Save();
  }
  engine::PreferenceStore again(_folder.Path());
  EXPECT_EQ(again.GetInt("Sound", 1), 0);
  EXPECT_EQ(again.GetString("LevelScoreSetting"), "1,1500,3;");
  EXPECT_EQ(again.GetInt("LevelScoreSetting", 7), 7) << "a string key reads as absent for an int";
  EXPECT_FALSE(again.HasKey("Other"));
}

TEST_F(PreferencesTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  const char* damaged[] = {"{\"Sound\": 1,", "[1, 2]", "{\"Sound\": [1]}", "\x01\x02garbage"};
  for (const char* text : damaged) {
    WriteFile(text);
    engine::Trace::Capture(true);
    engine::Trace::ClearCaptured();
    engine::PreferenceStore store(_folder.Path());
    engine::Trace::Capture(false);
    EXPECT_FALSE(store.HasKey("Sound")) << text;
    ASSERT_FALSE(store.DamagedCopy().empty()) << text;
    EXPECT_EQ(store.DamagedCopy().parent_path(), _folder.Path());
    std::ifstream kept(store.DamagedCopy());
    std::string content((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(content, text) << "the damaged file is kept as it was";
    int errors = 0;
    for (auto& line : engine::Trace::Lines()) errors += line["event"] == "log" && line["level"] == "error";
    EXPECT_EQ(errors, 1) << text;
    fs::remove(_folder / "prefs.json");
  }
}

// A child process writes out new values over and over and is killed at a random moment; the file
// it leaves is always whole: the old values or the new ones.
TEST_F(PreferencesTest, AKillDuringAWriteOutLeavesTheOldOrTheNewFile) {
  {
    engine::PreferenceStore store(_folder.Path());
    store.SetString("Progress", "old");
    store.Save();
  }
  std::string big(200000, 'x');
  for (int attempt = 0; attempt < 8; ++attempt) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      engine::PreferenceStore store(_folder.Path());
      for (int i = 0;; ++i) {
        store.SetString("Progress", "new" + std::to_string(i) + big);
        store.Save();
      }
    }
    ::usleep(2000 + attempt * 3000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    std::ifstream file(_folder / "prefs.json");
    auto document = nlohmann::json::parse(file, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << "attempt " << attempt << " left a broken file";
    std::string progress = document.value("Progress", "");
    EXPECT_TRUE(progress == "old" || progress.rfind("new", 0) == 0) << progress.substr(0, 20);
    engine::PreferenceStore reader(_folder.Path());
    EXPECT_TRUE(reader.DamagedCopy().empty());
  }
}

}  // namespace
