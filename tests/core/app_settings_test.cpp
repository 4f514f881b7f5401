/*
 * Checks how the game's settings pass to and from integer preferences: what a missing key reads
 * as, how odd stored values are normalised, and that values outlive the store that wrote them. The
 * tests come at the same data from two sides, through the AppSettings accessors and through raw
 * keys. Both sides work on whichever store Preferences currently uses, so a test that installs a
 * local store has to detach it before that store is destroyed.
 */
#include "core/app_settings.h"

#include "platform/system/preferences.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/trace_reader.h"

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <fstream>

using engine::Preferences;
using engine::PreferenceStore;

namespace {

class AppSettingsTest : public ProcessFixture {};

TEST_F(AppSettingsTest, FreshInstallationReadsTheDefaults) {
  EXPECT_TRUE(AppSettings::Sound());
  EXPECT_TRUE(AppSettings::PostScores());
  EXPECT_EQ(AppSettings::RateNagCounter(), 0);
  EXPECT_FALSE(AppSettings::HasRated());
  EXPECT_FALSE(AppSettings::ReduceMotion());
  EXPECT_EQ(AppSettings::GameSpeedPercent(), 100);
  EXPECT_TRUE(AppSettings::Haptics());
}

// Only the offered speeds are ever read: anything else stored (edited by hand, a speed dropped in
// a later version) is full speed, never a speed the results would be marked with unasked.
TEST_F(AppSettingsTest, TheGameSpeedReadsAsOneOfTheOfferedSpeeds) {
  struct Case {
    int stored;
    int reads;
  };
  // 70 lies between two offered speeds and still becomes 100, not the nearest one. The setter
  // applies the same rule, so setting 70 stores 100. The -9 fallback is no expected value, so a
  // missing key cannot pass as a match.
  for (Case c : {Case{100, 100}, {80, 80}, {60, 60}, {70, 100}, {0, 100}, {-60, 100}, {160, 100}}) {
    Preferences::SetInt("GameSpeed", c.stored);
    EXPECT_EQ(AppSettings::GameSpeedPercent(), c.reads) << c.stored;
    AppSettings::SetGameSpeedPercent(c.stored);
    EXPECT_EQ(Preferences::GetInt("GameSpeed", -9), c.reads) << "written as read: " << c.stored;
  }
}

TEST_F(AppSettingsTest, FlagsAreTrueAboveZero) {
  struct Case {
    int stored;
    bool reads;
  };
  // The 2 and the -1 pin the rule down: a test for exactly 1 would fail on 2, and a test for
  // non-zero would fail on -1.
  for (Case c : {Case{2, true}, {1, true}, {0, false}, {-1, false}}) {
    for (const char* key : {"Sound", "PostScores", "HasRated", "ReduceMotion"}) Preferences::SetInt(key, c.stored);
    EXPECT_EQ(AppSettings::Sound(), c.reads) << c.stored;
    EXPECT_EQ(AppSettings::PostScores(), c.reads) << c.stored;
    EXPECT_EQ(AppSettings::HasRated(), c.reads) << c.stored;
    EXPECT_EQ(AppSettings::ReduceMotion(), c.reads) << c.stored;
  }
}

TEST_F(AppSettingsTest, SettersStoreIntegersAndWriteOutEveryTime) {
  // Capture has to be on before the first setter, as the save lines are counted below.
  engine::Trace::Capture(true);
  AppSettings::SetSound(false);
  AppSettings::SetPostScores(false);
  AppSettings::SetPostScores(false);  // unchanged, still written out
  AppSettings::SetRateNagCounter(13);
  AppSettings::SetHasRated(true);
  AppSettings::SetReduceMotion(true);

  EXPECT_EQ(Preferences::GetInt("Sound", -9), 0);
  EXPECT_EQ(Preferences::GetInt("PostScores", -9), 0);
  EXPECT_EQ(Preferences::GetInt("RateNagCounter", -9), 13);
  EXPECT_EQ(Preferences::GetInt("HasRated", -9), 1);
  EXPECT_EQ(Preferences::GetInt("ReduceMotion", -9), 1);
  // Six setter calls, six saves, the repeated one included.
  EXPECT_EQ(TraceLines("prefs-save").size(), 6u);

  AppSettings::SetSound(true);
  EXPECT_EQ(Preferences::GetInt("Sound", -9), 1);
  EXPECT_TRUE(AppSettings::Sound());
}

TEST_F(AppSettingsTest, ANewRunReadsWhatTheLastOneWrote) {
  TempFolder folder("settings");
  {
    PreferenceStore lastRun(folder.Path());
    Preferences::Use(&lastRun);
    AppSettings::SetPostScores(false);
    AppSettings::SetRateNagCounter(27);
    AppSettings::SetReduceMotion(true);
    AppSettings::SetGameSpeedPercent(60);
    AppSettings::SetHaptics(false);
    // Detached while lastRun is still alive. It is gone before nextRun opens the same folder, so
    // the values read below come from disk.
    Preferences::Use(nullptr);
  }
  PreferenceStore nextRun(folder.Path());
  Preferences::Use(&nextRun);
  EXPECT_FALSE(AppSettings::PostScores());
  EXPECT_TRUE(AppSettings::ReduceMotion());
  EXPECT_EQ(AppSettings::GameSpeedPercent(), 60);
  EXPECT_FALSE(AppSettings::Haptics());
  EXPECT_EQ(AppSettings::RateNagCounter(), 27);
  // Never set by the last run, so it still reads its default.
  EXPECT_TRUE(AppSettings::Sound());
  Preferences::Use(nullptr);
}

// A store written before reduce motion existed holds every other key but that one.
TEST_F(AppSettingsTest, AStoreFromBeforeReduceMotionReadsItAsOff) {
  TempFolder folder("older-settings");
  {
    // The inner scope closes the stream, which flushes the file before the store opens the folder.
    std::ofstream older(folder.Path() / "prefs.json");
    older << R"({"Sound": 0, "PostScores": 1, "RateNagCounter": 4, "HasRated": 0})";
  }
  PreferenceStore store(folder.Path());
  Preferences::Use(&store);
  EXPECT_FALSE(AppSettings::ReduceMotion());
  // Sound off and a counter of 4 differ from the defaults, which proves the older file was really
  // read.
  EXPECT_FALSE(AppSettings::Sound());
  EXPECT_EQ(AppSettings::RateNagCounter(), 4);
  Preferences::Use(nullptr);
}

}  // namespace
