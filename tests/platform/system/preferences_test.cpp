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
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PreferencesTest : public ProcessFixture {
 protected:
  void WriteFile(const std::string& text) { std::ofstream(_folder / "prefs.json") << text; }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  static std::vector<std::string> ErrorLines() {
    std::vector<std::string> errors;
    for (auto& line : engine::Trace::Lines()) {
      if (line["event"] == "log" && line["level"] == "error") errors.push_back(line["text"]);
    }
    return errors;
  }
  void StartCapture() {
    engine::Trace::Capture(true);
    engine::Trace::ClearCaptured();
  }
  void TearDown() override { engine::Trace::Capture(false); }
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
    EXPECT_FALSE(fs::exists(_folder / "prefs.json.tmp")) << "the killed write-out's temporary is cleaned up";
  }
}

// A prefs.json that is there but cannot be read (here: a folder in its place, which even root
// cannot read as a file) is never replaced: the run keeps its values in memory only.
TEST_F(PreferencesTest, AnUnreadableFileIsLeftAloneAndTheRunKeepsValuesInMemory) {
  fs::create_directories(_folder / "prefs.json");
  std::ofstream(_folder / "prefs.json" / "inside") << "the player's";
  StartCapture();
  {
    engine::PreferenceStore store(_folder.Path());
    EXPECT_TRUE(store.IsMemoryOnly());
    store.SetInt("Sound", 0);
    store.SetString("LevelScoreSetting", "1|900|3;");
    store.Save();
    store.FlushIfDirty();
    EXPECT_EQ(store.GetInt("Sound", 1), 0) << "the run still sees what it set";
    EXPECT_FALSE(store.IsWriteFailing());
  }
  EXPECT_TRUE(fs::is_directory(_folder / "prefs.json"));
  EXPECT_EQ(ReadFile(_folder / "prefs.json" / "inside"), "the player's");
  EXPECT_FALSE(fs::exists(_folder / "prefs.json.tmp"));
  auto errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("cannot be read"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("nothing is saved"), std::string::npos) << errors[0];
}

// One value the store cannot hold sets aside only itself: every well-formed value is kept, the
// original file is copied aside whole and one error line names the key.
TEST_F(PreferencesTest, AWrongValueIsSetAsideAloneAndTheOriginalKept) {
  struct Case {
    const char* text;
    const char* badKey;
  } cases[] = {
      {R"({"Sound": true, "PostScores": 0, "LevelScoreSetting": "1|900|3;"})", "Sound"},
      {R"({"Sound": 1.5, "PostScores": 0, "LevelScoreSetting": "1|900|3;"})", "Sound"},
      {R"({"Sound": 3000000000, "PostScores": 0, "LevelScoreSetting": "1|900|3;"})", "Sound"},
      {R"({"Sound": null, "PostScores": 0, "LevelScoreSetting": "1|900|3;"})", "Sound"},
      // Numbers no double holds, which a plain parse refuses with the whole file.
      {R"({"Sound": 1e400, "PostScores": 0, "LevelScoreSetting": "1|900|3;"})", "Sound"},
      {R"({"PostScores": 0, "Sound": -2.5E+999, "LevelScoreSetting": "1|900|3;"})", "Sound"},
      {R"({"Sound": [1, 1e999], "PostScores": 0, "LevelScoreSetting": "1|900|3;", "n": "1e400"})", "Sound"},
      {R"({"Sound": [1], "PostScores": 0, "LevelScoreSetting": "1|900|3;"})", "Sound"},
      {R"({"PostScores": 0, "LevelScoreSetting": "1|900|3;", "Sound": {"on": 1}})", "Sound"},
      {R"({"LevelScoreSetting": "1|100|1;", "PostScores": 0, "LevelScoreSetting": "1|900|3;"})", "LevelScoreSetting"},
  };
  for (const auto& c : cases) {
    for (auto& entry : fs::directory_iterator(_folder.Path())) fs::remove_all(entry.path());
    WriteFile(c.text);
    StartCapture();
    engine::PreferenceStore store(_folder.Path());
    EXPECT_FALSE(store.IsMemoryOnly()) << c.text;
    EXPECT_EQ(store.GetInt("PostScores", 1), 0) << c.text;
    EXPECT_EQ(store.GetString("LevelScoreSetting"), "1|900|3;") << c.text;
    EXPECT_EQ(store.SetAsideKeys(), std::vector<std::string>{c.badKey}) << c.text;
    ASSERT_FALSE(store.DamagedCopy().empty()) << c.text;
    EXPECT_EQ(ReadFile(store.DamagedCopy()), c.text);
    auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_NE(errors[0].find(std::string("\"") + c.badKey + "\""), std::string::npos) << errors[0];

    // The next write-out keeps the good values; the copy stays.
    store.SetInt("RateNagCounter", 3);
    store.Save();
    engine::PreferenceStore again(_folder.Path());
    EXPECT_EQ(again.GetInt("PostScores", 1), 0);
    EXPECT_EQ(again.GetInt("RateNagCounter"), 3);
    EXPECT_EQ(again.GetString("LevelScoreSetting"), "1|900|3;");
    EXPECT_TRUE(again.DamagedCopy().empty());
    EXPECT_TRUE(fs::exists(store.DamagedCopy()));
  }
}

// A disk that refuses writes (here: a folder where the temporary file goes) costs one error line
// for the first failure and one when writing works again, not a line every frame.
TEST_F(PreferencesTest, AFailingWriteOutIsRetriedQuietlyAndItsRecoveryReported) {
  engine::PreferenceStore store(_folder.Path());
  fs::create_directories(_folder / "prefs.json.tmp");
  StartCapture();
  store.SetInt("Sound", 0);
  for (int frame = 0; frame < 900; ++frame) store.FlushIfDirty();
  store.Save();
  EXPECT_TRUE(store.IsWriteFailing());
  EXPECT_TRUE(store.IsDirty());
  EXPECT_EQ(ErrorLines().size(), 1u);
  EXPECT_TRUE(fs::is_directory(_folder / "prefs.json.tmp")) << "a failed write-out removes only its own file";

  fs::remove(_folder / "prefs.json.tmp");
  for (int frame = 0; frame <= engine::PreferenceStore::FlushesBetweenRetries; ++frame) store.FlushIfDirty();
  EXPECT_FALSE(store.IsWriteFailing());
  EXPECT_FALSE(store.IsDirty());
  auto errors = ErrorLines();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[1].find("again"), std::string::npos) << errors[1];
  EXPECT_EQ(engine::PreferenceStore(_folder.Path()).GetInt("Sound", 1), 0);
}

// A browser's storage refusing the copy of a write-out (a full quota): the store counts it as a
// failed write-out, writes out again after the usual pause (the platform then carries the new
// file), and is well again once a carry works.
TEST_F(PreferencesTest, AFailedCarryToTheRealStorageIsRetriedLikeAFailedWriteOut) {
  engine::PreferenceStore store(_folder.Path());
  int writtenOut = 0;
  store.OnWrittenOut([&] { ++writtenOut; });
  StartCapture();
  store.SetInt("Sound", 0);
  store.FlushIfDirty();
  ASSERT_EQ(writtenOut, 1);
  store.CarryFailed("aborted: storage full");
  store.CarryFailed("aborted: storage full");
  EXPECT_TRUE(store.IsWriteFailing());
  EXPECT_TRUE(store.IsDirty());
  for (int frame = 0; frame < engine::PreferenceStore::FlushesBetweenRetries; ++frame) store.FlushIfDirty();
  EXPECT_EQ(writtenOut, 1) << "a pause before the retry";
  store.FlushIfDirty();
  EXPECT_EQ(writtenOut, 2);
  EXPECT_TRUE(store.IsWriteFailing()) << "failing until a carry is confirmed";
  store.CarryDone();
  EXPECT_FALSE(store.IsWriteFailing());
  EXPECT_FALSE(store.IsDirty());
  auto errors = ErrorLines();
  ASSERT_EQ(errors.size(), 2u) << "one line for the failure, one for the recovery";
  EXPECT_NE(errors[1].find("again"), std::string::npos) << errors[1];
}

TEST_F(PreferencesTest, TheTemporaryOfAKilledWriteOutIsRemovedAtTheNextStart) {
  WriteFile(R"({"Sound": 0})");
  std::ofstream(_folder / "prefs.json.tmp") << R"({"Sound": 1, "Half)";
  engine::PreferenceStore store(_folder.Path());
  EXPECT_FALSE(fs::exists(_folder / "prefs.json.tmp"));
  EXPECT_EQ(store.GetInt("Sound", 1), 0);
  EXPECT_TRUE(store.DamagedCopy().empty());
}

}  // namespace
