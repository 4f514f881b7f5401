// The game-over panel over stored progress that was damaged or altered from outside, read from a
// real prefs.json: every finished level is stored, and what was wrong is reported once.
#include "core/game.h"
#include "core/level_score_repository.h"
#include "overlays/game_over_behaviour.h"
#include "platform/system/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "tests/support/finished_game.h"
#include "tests/support/level_ui_fixture.h"
#include "tests/support/temp_folder.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

class GameOverStoredProgressTest : public LevelUiFixture {
 protected:
  GameOverStoredProgressTest() {
    LoadPrefabs({"GameOverCanvas"});
    Panel = CurrentScene().FindFirst<GameOverBehaviour>(true);
  }
  ~GameOverStoredProgressTest() override {
    engine::Preferences::Use(&Engine().Prefs());
    _store.reset();
  }

  // A new run over a prefs.json holding `text`.
  void StartRunWith(const std::string& text) {
    engine::Preferences::Use(&Engine().Prefs());
    _store.reset();
    for (auto& entry : fs::directory_iterator(_folder.Path())) fs::remove_all(entry.path());
    std::ofstream(_folder / "prefs.json") << text;
    engine::Trace::ClearCaptured();
    _store = std::make_unique<engine::PreferenceStore>(_folder.Path());
    engine::Preferences::Use(_store.get());
  }
  // What the next run reads from the disk after this one wrote out.
  LevelScore StoredOnDisk(int level) {
    _store->Save();
    engine::PreferenceStore nextRun(_folder.Path());
    auto* previous = &engine::Preferences::Store();
    engine::Preferences::Use(&nextRun);
    LevelScoreRepository repository;
    bool loaded = repository.Load();
    const LevelScore* record = repository.GetLevelScoreForNumber(level);
    LevelScore copy = record ? *record : LevelScore{};
    engine::Preferences::Use(previous);
    EXPECT_TRUE(loaded) << repository.LoadProblem();
    return copy;
  }
  static int ErrorLines() {
    int errors = 0;
    for (auto& line : TraceLines("log")) errors += line["level"] == "error";
    return errors;
  }
  static Game Finished(int level) { return FinishedGame(level, 15); }
  bool Shown(const std::string& name) { return Object(name).ActiveInHierarchy(); }

  GameOverBehaviour* Panel = nullptr;
  TempFolder _folder{"progress"};

 private:
  std::unique_ptr<engine::PreferenceStore> _store;
};

TEST_F(GameOverStoredProgressTest, AFinishedLevelIsAlwaysStoredAndTheFaultReportedOnce) {
  std::string fullProgress = "1|900|3;" + LevelScoreRepository::InitialValue().substr(std::string("1|0|0;").size());
  struct Case {
    const char* what;
    std::string prefs;
    int level;
  } cases[] = {
      {"empty value", R"({"LevelScoreSetting": ""})", 1},
      {"no record for the level", R"({"LevelScoreSetting": "1|900|3;3|800|2;"})", 2},
      {"an integer", R"({"LevelScoreSetting": 17})", 1},
      {"a bool", R"({"LevelScoreSetting": true})", 1},
      {"a repeated key", R"({"LevelScoreSetting": "", "LevelScoreSetting": ")" + fullProgress + "\"}", 2},
      {"a malformed record", R"({"LevelScoreSetting": "1|900|3;2|oops;"})", 2},
  };
  for (const auto& c : cases) {
    StartRunWith(c.prefs);
    int score = Finished(c.level).CalculateScore().Score;
    Panel->ShowGameOver(Finished(c.level));
    EXPECT_EQ(Get<engine::Text>("ScoreText").GetText(), std::to_string(score)) << c.what;
    EXPECT_FALSE(Shown("HighscoreText")) << c.what << ": a first completion shows no previous best";
    EXPECT_TRUE(Panel->NextLevelButton->Interactable) << c.what;
    int errors = ErrorLines();
    EXPECT_GE(errors, 1) << c.what << ": the fault is reported";
    EXPECT_LE(errors, 2) << c.what << ": once by the store, once by the progress";

    LevelScore stored = StoredOnDisk(c.level);
    EXPECT_EQ(stored.Score, score) << c.what;
    EXPECT_GT(stored.Stars, 0) << c.what;

    // The next result finds the progress sound: nothing more to report.
    engine::Trace::ClearCaptured();
    Panel->ShowGameOver(Finished(c.level + 1));
    EXPECT_EQ(ErrorLines(), 0) << c.what;
    EXPECT_GE(StoredOnDisk(c.level + 1).Score, score) << c.what;
  }
}

// A disk that refuses the write-out (the temporary file a link to /dev/full: no space left) keeps
// the best in memory: the attempt line says it is not stored until a retry gets it to the disk.
TEST_F(GameOverStoredProgressTest, ABestTheDiskRefusedIsNotStoredUntilARetryWorks) {
  StartRunWith("{}");
  fs::create_symlink("/dev/full", _folder / "prefs.json.tmp");
  Game slow = Finished(1);
  slow.EndTime = slow.StartTime + engine::TimeSpan::FromSeconds(40);
  Panel->ShowGameOver(slow);
  auto attempts = TraceLines("attempt");
  ASSERT_EQ(attempts.size(), 1u);
  EXPECT_EQ(attempts[0]["stored"], false);
  EXPECT_TRUE(engine::Preferences::Store().IsWriteFailing());

  fs::remove(_folder / "prefs.json.tmp");
  for (int flush = 0; flush <= engine::PreferenceStore::FlushesBetweenRetries; ++flush) {
    engine::Preferences::Store().FlushIfDirty();
  }
  ASSERT_FALSE(engine::Preferences::Store().IsWriteFailing());
  EXPECT_EQ(StoredOnDisk(1).Score, slow.CalculateScore().Score) << "the retry stored the best";

  Panel->ShowGameOver(Finished(1));
  attempts = TraceLines("attempt");
  ASSERT_EQ(attempts.size(), 2u);
  EXPECT_EQ(attempts[1]["stored"], true);
}

// "Before" and "after" are both read past the damage: the repair of a damaged record is no
// unlock, while a result that does open a stage still says so.
TEST_F(GameOverStoredProgressTest, TheStageBannerComparesTheSameRecoveredProgress) {
  std::string eightFinishedAroundDamage;
  for (int level = 1; level <= 9; ++level) {
    eightFinishedAroundDamage += level == 3 ? "3|oops;" : std::to_string(level) + "|500|1;";
  }
  std::string sevenFinishedThenDamage;
  for (int level = 1; level <= 7; ++level) sevenFinishedThenDamage += std::to_string(level) + "|500|1;";
  sevenFinishedThenDamage += "9|oops;";
  struct Case {
    std::string progress;
    int level;
    bool banner;
  } cases[] = {
      {eightFinishedAroundDamage, 3, false},  // stage 2 was open already
      {sevenFinishedThenDamage, 8, true},     // the eighth finished level opens stage 2
  };
  for (const auto& c : cases) {
    StartRunWith(nlohmann::json{{LevelScoreRepository::SettingKey, c.progress}}.dump());
    Panel->ShowGameOver(Finished(c.level));
    EXPECT_EQ(Shown("StageUnlocked"), c.banner) << c.progress;
    EXPECT_GT(StoredOnDisk(c.level).Score, 0) << c.progress;
  }
}

}  // namespace
