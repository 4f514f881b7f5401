#include "core/app_settings.h"

#include "platform/system/preferences.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/trace_reader.h"

#include <unistd.h>
#include <filesystem>

using engine::Preferences;
using engine::PreferenceStore;

namespace {

class AppSettingsTest : public ProcessFixture {};

TEST_F(AppSettingsTest, FreshInstallationReadsTheDefaults) {
  EXPECT_TRUE(AppSettings::Sound());
  EXPECT_TRUE(AppSettings::PostScores());
  EXPECT_EQ(AppSettings::RateNagCounter(), 0);
  EXPECT_FALSE(AppSettings::HasRated());
}

TEST_F(AppSettingsTest, FlagsAreTrueAboveZero) {
  struct Case {
    int stored;
    bool reads;
  };
  for (Case c : {Case{2, true}, {1, true}, {0, false}, {-1, false}}) {
    for (const char* key : {"Sound", "PostScores", "HasRated"}) Preferences::SetInt(key, c.stored);
    EXPECT_EQ(AppSettings::Sound(), c.reads) << c.stored;
    EXPECT_EQ(AppSettings::PostScores(), c.reads) << c.stored;
    EXPECT_EQ(AppSettings::HasRated(), c.reads) << c.stored;
  }
}

TEST_F(AppSettingsTest, SettersStoreIntegersAndWriteOutEveryTime) {
  engine::Trace::Capture(true);
  AppSettings::SetSound(false);
  AppSettings::SetPostScores(false);
  AppSettings::SetPostScores(false);  // unchanged, still written out
  AppSettings::SetRateNagCounter(13);
  AppSettings::SetHasRated(true);

  EXPECT_EQ(Preferences::GetInt("Sound", -9), 0);
  EXPECT_EQ(Preferences::GetInt("PostScores", -9), 0);
  EXPECT_EQ(Preferences::GetInt("RateNagCounter", -9), 13);
  EXPECT_EQ(Preferences::GetInt("HasRated", -9), 1);
  EXPECT_EQ(TraceLines("prefs-save").size(), 5u);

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
    Preferences::Use(nullptr);
  }
  PreferenceStore nextRun(folder.Path());
  Preferences::Use(&nextRun);
  EXPECT_FALSE(AppSettings::PostScores());
  EXPECT_EQ(AppSettings::RateNagCounter(), 27);
  EXPECT_TRUE(AppSettings::Sound());
  Preferences::Use(nullptr);
}

}  // namespace
