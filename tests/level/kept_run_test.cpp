#include "app/run_verify.h"
#include "core/app_settings.h"
#include "core/best_run.h"
#include "core/level_score_repository.h"
#include "core/scene_names.h"
#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Comes first, so the folder exists when the engine opens its store in it.
struct DataFolder {
  TempFolder Data{"kept-run"};
};

class KeptRunTest : protected DataFolder, public LevelFixture {
 protected:
  KeptRunTest() : LevelFixture(Data.Path()) {}

  // Plays the level's reference replay at the frame lengths given in turn until its attempt line.
  nlohmann::json PlayToAttempt(int level, const std::vector<double>& frameLengths) {
    LoadNamed(SceneNames::Level(level));
    UseReplay("replays/Level" + std::to_string(level) + ".json");
    for (size_t frame = 0; frame < 6000 && TraceLines("attempt").empty(); ++frame) {
      Engine().RunFrame(frameLengths[frame % frameLengths.size()]);
    }
    auto attempts = TraceLines("attempt");
    return attempts.empty() ? nlohmann::json() : attempts.front();
  }
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// A player's frames are uneven: the kept run carries each one's length, and played again with
// them it earns the attempt's result to the millisecond.
TEST_F(KeptRunTest, ARunPlayedAtUnevenFrameLengthsReplaysToTheSameResult) {
  Game::GlobalIsFirstDrag = false;
  auto attempt = PlayToAttempt(1, {1.0 / 60, 1.0 / 41, 1.0 / 97, 0.0213, 1.0 / 144, 1.0 / 55});
  ASSERT_FALSE(attempt.is_null()) << "the level was not finished";
  ASSERT_TRUE(attempt["stored"].get<bool>());
  auto file = Data / "runs" / "Level1.json";
  ASSERT_TRUE(std::filesystem::exists(file));

  BestRun run;
  std::string problem;
  ASSERT_TRUE(BestRun::FromText(ReadAll(file), run, problem)) << problem;
  EXPECT_EQ(static_cast<long>(run.FrameSeconds.size()), Engine().FrameCount()) << "every frame up to the result";
  EXPECT_EQ(run.FrameSeconds[2], 1.0 / 97);
  EXPECT_EQ(run.TimeMs, attempt["timeMs"].get<int>());
  EXPECT_EQ(run.Score, attempt["score"].get<int>());
  EXPECT_FALSE(run.FirstDrag);

  LevelVerdict verdict = VerifyKeptRun(QUILLMERE_DEFAULT_ASSETS, ReadAll(file), file.string());
  EXPECT_TRUE(verdict.Passed) << verdict.Line;
}

// The first drag of the game's run is stronger: a run whose launch was that drag says so, and is
// played again with it.
TEST_F(KeptRunTest, ARunLaunchedWithTheFirstDragReplaysWithIt) {
  Game::GlobalIsFirstDrag = true;
  auto attempt = PlayToAttempt(1, {1.0 / 60, 1.0 / 50});
  ASSERT_FALSE(attempt.is_null());
  auto run = BestRunStore::Find(1);
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->FirstDrag);
  EXPECT_TRUE(VerifyKeptRun(QUILLMERE_DEFAULT_ASSETS, run->ToText(), "run").Passed);
}

// Watching plays the kept run with its own frames and input: frames of another length and the
// player's taps meanwhile change nothing, the result panel shows what the run earned, and then
// the frames and the input are the player's again.
TEST_F(KeptRunTest, WatchingTheBestRunPlaysItBackToTheResultItEarned) {
  Game::GlobalIsFirstDrag = false;
  auto kept = PlayToAttempt(1, {1.0 / 60, 1.0 / 41, 1.0 / 97, 0.0213, 1.0 / 144, 1.0 / 55});
  ASSERT_FALSE(kept.is_null());
  ASSERT_TRUE(kept["stored"].get<bool>());
  Engine().RunFrame(1.0 / 60);
  ASSERT_TRUE(Object("WatchButton").ActiveInHierarchy()) << "the panel offers the run just kept";

  engine::Trace::ClearCaptured();
  nlohmann::json events = nlohmann::json::array();
  long first = Engine().FrameCount() + 1;
  events.push_back({{"frame", first}, {"click", "WatchButton"}});
  for (long frame = first + 5; frame < first + 2000; frame += 17) {
    events.push_back({{"frame", frame}, {"tap", {540, 700}}});
  }
  UseReplayText(nlohmann::json{{"events", events}}.dump());
  for (int frame = 0; frame < 3000 && TraceLines("attempt").empty(); ++frame) Engine().RunFrame(1.0 / 60);

  ASSERT_EQ(CountTrace("watch"), 1);
  auto watched = TraceLines("attempt");
  ASSERT_EQ(watched.size(), 1u) << "the watch reached no result";
  for (const char* key : {"timeMs", "inversions", "score", "stars"}) {
    EXPECT_EQ(watched.front()[key], kept[key]) << key;
  }
  EXPECT_FALSE(watched.front()["stored"].get<bool>()) << "the same result is no new best";
  EXPECT_FALSE(Controller().RunKeeper().IsWatching());
  EXPECT_FALSE(Engine().IsPlayingBack()) << "the player's frames again";
  EXPECT_FALSE(Game::GlobalIsFirstDrag);
  EXPECT_TRUE(Object("WatchButton").ActiveInHierarchy()) << "and it can be watched again";
  EXPECT_TRUE(Controller().RunKeeper().Ghost().IsAttached()) << "a restart from the panel races the ghost";
}

// The back key leaves a watch half-way: the level screen opens, and its frames and pointer
// input are the player's again.
TEST_F(KeptRunTest, TheBackKeyLeavesAWatchHalfWay) {
  Game::GlobalIsFirstDrag = false;
  ASSERT_FALSE(PlayToAttempt(1, {1.0 / 60, 1.0 / 50}).is_null());
  Engine().RunFrame(1.0 / 60);
  long first = Engine().FrameCount() + 1;
  UseReplayText(nlohmann::json{
      {"events", {{{"frame", first}, {"click", "WatchButton"}}, {{"frame", first + 90}, {"key", "back"}}}}}
                    .dump());
  Frames(60);
  ASSERT_TRUE(Controller().RunKeeper().IsWatching());
  ASSERT_TRUE(Engine().IsPlayingBack());
  Frames(60);
  EXPECT_EQ(CurrentScene().Name(), SceneNames::LevelSelect);
  EXPECT_FALSE(Engine().IsPlayingBack());
  EXPECT_FALSE(Game::GlobalIsFirstDrag);
}

// The kept run's file is damaged between two plays: the level opens without a ghost, the file goes
// aside whole with one error line, and the progress it sat beside is as it was.
TEST_F(KeptRunTest, ADamagedRunFileIsSetAsideWithOneLineAndTheProgressStays) {
  Game::GlobalIsFirstDrag = false;
  auto kept = PlayToAttempt(1, {1.0 / 60, 1.0 / 45});
  ASSERT_FALSE(kept.is_null());
  auto file = Data / "runs" / "Level1.json";
  std::string damaged = ReadAll(file).substr(0, 200);
  std::ofstream(file, std::ios::trunc) << damaged;
  std::string progress = engine::Preferences::GetString(LevelScoreRepository::SettingKey);

  engine::Trace::ClearCaptured();
  LoadNamed(SceneNames::Level(1));
  Frames(30);
  EXPECT_FALSE(Controller().RunKeeper().Ghost().IsAttached());
  long errors = 0;
  for (auto& line : TraceLines("log")) errors += line.value("level", "") == "error";
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(ReadAll(Data / "runs" / "Level1.damaged-1.json"), damaged);
  EXPECT_EQ(engine::Preferences::GetString(LevelScoreRepository::SettingKey), progress);
  engine::PreferenceStore onDisk(Data.Path());
  EXPECT_EQ(onDisk.GetString(LevelScoreRepository::SettingKey), progress) << "prefs.json untouched";
  LevelScoreRepository repository;
  ASSERT_TRUE(repository.Load());
  EXPECT_EQ(repository.GetLevelScoreForNumber(1)->Score, kept["score"].get<int>());
  EXPECT_TRUE(Engine().Prefs().DamagedCopy().empty());
}

// Forged runs: a claim the input does not earn, or input changed after the fact.
struct ForgedRun {
  std::string name;
  void (*forge)(BestRun&);
};
void PrintTo(const ForgedRun& c, std::ostream* os) { *os << c.name; }

class ForgedRunTest : protected DataFolder, public LevelFixture, public testing::WithParamInterface<ForgedRun> {
 protected:
  ForgedRunTest() : LevelFixture(Data.Path()) {}
};

TEST_P(ForgedRunTest, IsRefused) {
  Game::GlobalIsFirstDrag = false;
  LoadNamed(SceneNames::Level(3));
  UseReplay("replays/Level3.json");
  for (int frame = 0; frame < 3000 && TraceLines("attempt").empty(); ++frame) Frames(1);
  auto run = BestRunStore::Find(3);
  ASSERT_TRUE(run);
  ASSERT_TRUE(VerifyKeptRun(QUILLMERE_DEFAULT_ASSETS, run->ToText(), "run").Passed) << "the honest run passes";
  GetParam().forge(*run);
  LevelVerdict verdict = VerifyKeptRun(QUILLMERE_DEFAULT_ASSETS, run->ToText(), "run");
  EXPECT_FALSE(verdict.Passed);
  EXPECT_NE(verdict.Line.find("refused"), std::string::npos) << verdict.Line;
}

INSTANTIATE_TEST_SUITE_P(KeptRun, ForgedRunTest,
                         testing::Values(ForgedRun{"HigherScore", [](BestRun& r) { r.Score += 50; }},
                                         ForgedRun{"ShorterTime", [](BestRun& r) { r.TimeMs -= 1; }},
                                         ForgedRun{"FewerInversions", [](BestRun& r) { r.Inversions -= 1; }},
                                         ForgedRun{"ShorterFrames",
                                                   [](BestRun& r) {
                                                     for (double& s : r.FrameSeconds) s *= 0.9;
                                                   }},
                                         ForgedRun{"TapsAfterTheLaunchLeftOut",
                                                   [](BestRun& r) {
                                                     auto kept = nlohmann::json::array();
                                                     for (auto& event : r.Replay["events"]) {
                                                       if (event["frame"].get<long>() <= r.LaunchFrame) {
                                                         kept.push_back(event);
                                                       }
                                                     }
                                                     r.Replay["events"] = kept;
                                                   }},
                                         ForgedRun{"AnotherLevel", [](BestRun& r) { r.Level = 4; }},
                                         ForgedRun{"ClaimedSlowerThanPlayed", [](BestRun& r) { r.SpeedPercent = 60; }}),
                         CaseName());
