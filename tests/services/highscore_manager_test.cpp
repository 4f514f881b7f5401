#include "services/highscore_manager.h"

#include "core/app_settings.h"
#include "core/assisted_results.h"
#include "core/level_score_repository.h"
#include "platform/stand_in/game_services_stand_in.h"
#include "platform/system/clock.h"
#include "platform/system/main_thread.h"
#include "platform/system/preferences.h"
#include "platform/system/trace.h"
#include "services/game_service_ids.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/trace_reader.h"

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using engine::Clock;
using engine::GameServicesStandIn;
using engine::MainThread;
using engine::Preferences;
using engine::TimeSpan;

namespace {

using Post = std::pair<std::string, int64_t>;

class HighscoreManagerTest : public ProcessFixture {
 protected:
  void SetUp() override { Clock::UseSimulatedTime(); }

  // Folder is declared after Services and so is destroyed before it; the reset here ends the
  // services while their folder still exists.
  void TearDown() override { Services.reset(); }

  // Emplacing replaces a former instance, so a loop can call this for each case. Capture starts
  // after the sign-in frames, which keeps the set-up out of the trace.
  void UseServices(GameServicesStandIn::Mode mode, bool signIn) {
    Services.emplace("Ada", Folder.Path(), mode, std::vector<GameServicesStandIn::Leaderboard>{});
    engine::GameServices::Use(&*Services);
    if (signIn) {
      Services->SignIn(nullptr);
      RunFrames(1.0);
    }
    engine::Trace::Capture(true);
    engine::Trace::ClearCaptured();
  }

  // Lets the platform's completions arrive: a frame every 1/60 s for `seconds`.
  static void RunFrames(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      Clock::Advance(TimeSpan::FromSeconds(1.0 / 60));
      MainThread::Pump();
    }
  }

  // The reports handed to the platform since the services were set up, in call order.
  static std::vector<Post> Posts() {
    std::vector<Post> posts;
    for (const auto& line : TraceLines("services")) {
      if (line["call"] == "report-score")
        posts.emplace_back(line["leaderboard"].get<std::string>(), line["value"].get<int64_t>());
    }
    return posts;
  }

  // The raw saved text holds records of level|score|stars, each ended by a semicolon; a score of 0
  // stands for a level not finished.
  static void Store(const std::string& text) { Preferences::SetString(LevelScoreRepository::SettingKey, text); }
  static std::string Stored() { return Preferences::GetString(LevelScoreRepository::SettingKey); }

  // Loads through a new repository, so the value comes from the preferences and not from memory. A
  // missing record gives a default LevelScore.
  static LevelScore StoredRecord(int level) {
    LevelScoreRepository repository;
    EXPECT_TRUE(repository.Load());
    const LevelScore* record = repository.GetLevelScoreForNumber(level);
    return record ? *record : LevelScore{};
  }

  // Runs HandleScore and the frames after it; the callback's outcomes are collected.
  bool Handle(int level, int score, int stars, bool alwaysPost = false, int speedPercent = 100) {
    ScoreResult result;
    result.Score = score;
    result.Stars = stars;
    result.SpeedPercent = speedPercent;
    // The -1 shows whether HandleScore wrote this value: it sets the best from before the attempt,
    // or 0 if there was none.
    CurrentScore = -1;
    size_t callbacksBefore = Callbacks.size();
    bool stored = HighscoreManager::HandleScore(
        level, result, CurrentScore, [this](bool ok) { Callbacks.push_back(ok); }, alwaysPost);
    // The callback never comes inside the call.
    EXPECT_EQ(Callbacks.size(), callbacksBefore);
    RunFrames(1.0);
    // With alwaysPost this can be true although nothing better was stored, as with 700 against a
    // best of 900.
    return stored;
  }

  static constexpr const char* Total = GameServiceIds::leaderboard_total_score;
  static constexpr const char* Average = GameServiceIds::leaderboard_average_score;
  static constexpr const char* Cleared = GameServiceIds::leaderboard_levels_cleared;

  int CurrentScore = -1;
  std::vector<bool> Callbacks;
  std::optional<GameServicesStandIn> Services;
  TempFolder Folder{"highscores"};
};

TEST_F(HighscoreManagerTest, FirstCompletionPostsAllThreeBoards) {
  UseServices(GameServicesStandIn::Mode::Online, true);
  EXPECT_TRUE(Handle(1, 764, 2));
  EXPECT_EQ(CurrentScore, 0);
  EXPECT_EQ(StoredRecord(1).Score, 764);
  EXPECT_EQ(StoredRecord(1).Stars, 2);
  EXPECT_EQ(Posts(), (std::vector<Post>{{Total, 764}, {Average, 764}, {Cleared, 1}}));
  EXPECT_EQ(Callbacks, std::vector<bool>{true});
}

TEST_F(HighscoreManagerTest, OnlyABetterResultIsStoredAndPosted) {
  UseServices(GameServicesStandIn::Mode::Online, true);
  Store("1|764|2;2|1000|3;");
  struct Case {
    int score;
    int stars;
    bool stored;
    int storedAfter;
    std::vector<Post> posts;
  };
  // The cases share one store. Only 800 beats 764: the total is 800 + 1000 = 1800 and the average
  // over two levels 900. Levels cleared is not posted, as level 1 already had a score.
  // CurrentScore is 764 even then, being the best before the attempt.
  for (const Case& c : {
           Case{700, 2, false, 764, {}},
           Case{764, 3, false, 764, {}},  // equal is not better, its stars are not kept either
           Case{800, 2, true, 800, {{Total, 1800}, {Average, 900}}},
       }) {
    engine::Trace::ClearCaptured();
    Callbacks.clear();
    EXPECT_EQ(Handle(1, c.score, c.stars), c.stored) << c.score;
    EXPECT_EQ(CurrentScore, 764) << c.score;
    EXPECT_EQ(StoredRecord(1).Score, c.storedAfter) << c.score;
    EXPECT_EQ(StoredRecord(1).Stars, 2) << c.score;
    EXPECT_EQ(Posts(), c.posts) << c.score;
    EXPECT_EQ(Callbacks, c.stored ? std::vector<bool>{true} : std::vector<bool>{}) << c.score;
  }
}

// One level's attempts in turn, beside a level 2 best of 1000 at full speed: an assisted result is
// stored with its speed and never posted; a full-speed one at least as good replaces it, and the
// posted standing never holds an assisted best.
TEST_F(HighscoreManagerTest, AnAssistedResultIsStoredWithItsMarkAndNeverPosted) {
  UseServices(GameServicesStandIn::Mode::Online, true);
  Store("1|0|0;2|1000|3;");
  struct Case {
    const char* what;
    int score;
    int speed;
    bool stored;
    int storedAfter;
    int markAfter;
    std::vector<Post> posts;
  };
  // The cases run in order on the same progress. An assisted best is left out of the standing, so
  // a full-speed result that replaces it counts the level afresh and posts levels cleared too. For
  // the 950 that gives 950 + 1000 = 1950, and 1950 / 2 = 975.
  for (const Case& c : {
           Case{"first finish, assisted", 800, 60, true, 800, 60, {}},
           Case{"equal at full speed", 800, 100, true, 800, 100, {{Total, 1800}, {Average, 900}, {Cleared, 2}}},
           Case{"better, assisted", 900, 80, true, 900, 80, {}},
           Case{"lower at full speed", 850, 100, false, 900, 80, {}},
           Case{"equal, assisted again", 900, 60, false, 900, 80, {}},
           Case{"better at full speed", 950, 100, true, 950, 100, {{Total, 1950}, {Average, 975}, {Cleared, 2}}},
           Case{"equal, assisted, over a full-speed best", 950, 60, false, 950, 100, {}},
       }) {
    engine::Trace::ClearCaptured();
    Callbacks.clear();
    EXPECT_EQ(Handle(1, c.score, 2, false, c.speed), c.stored) << c.what;
    EXPECT_EQ(StoredRecord(1).Score, c.storedAfter) << c.what;
    EXPECT_EQ(AssistedResults::SpeedOf(1), c.markAfter) << c.what;
    EXPECT_EQ(Posts(), c.posts) << c.what;
    EXPECT_EQ(Callbacks.size(), c.posts.empty() ? 0u : 1u) << c.what;
  }

  // A full-speed best elsewhere posts a standing without the assisted level 2.
  Store("1|950|3;2|1000|3;3|0|0;4|0|0;");
  // The mark is kept apart from the score text, so Store does not set it. With level 2 left out,
  // the total is 950 + 700 = 1650, and over two levels 825.
  AssistedResults::Set(2, 60);
  engine::Trace::ClearCaptured();
  EXPECT_TRUE(Handle(3, 700, 2));
  EXPECT_EQ(Posts(), (std::vector<Post>{{Total, 1650}, {Average, 825}, {Cleared, 2}}));

  // After a late sign-in the panel posts again; an assisted result still posts nothing.
  engine::Trace::ClearCaptured();
  EXPECT_TRUE(Handle(4, 600, 1, true, 60));
  EXPECT_TRUE(Posts().empty());
}

TEST_F(HighscoreManagerTest, StandingIsPostedFromTheSavedProgress) {
  UseServices(GameServicesStandIn::Mode::Online, true);
  EXPECT_TRUE(Handle(1, 1000, 3));
  engine::Trace::ClearCaptured();
  // Only level 2's 501 is passed in; the 1000 of level 1 has to come from the saved progress.
  EXPECT_TRUE(Handle(2, 501, 1));
  // 1501 over two finished levels: the half rounds to the even 750.
  EXPECT_EQ(Posts(), (std::vector<Post>{{Total, 1501}, {Average, 750}, {Cleared, 2}}));
}

TEST_F(HighscoreManagerTest, NothingIsPostedWhileSignedOutOrPostingIsOff) {
  struct Case {
    bool signedIn;
    bool postScores;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    UseServices(GameServicesStandIn::Mode::Online, c.signedIn);
    AppSettings::SetPostScores(c.postScores);
    // Makes level 3 a first completion in both rounds; otherwise the second 900 would only equal
    // the stored best and Handle would return false.
    Store(LevelScoreRepository::InitialValue());
    Callbacks.clear();
    EXPECT_TRUE(Handle(3, 900, 2)) << c.signedIn;
    EXPECT_EQ(StoredRecord(3).Score, 900) << c.signedIn;
    EXPECT_TRUE(Posts().empty()) << c.signedIn;
    EXPECT_TRUE(Callbacks.empty()) << c.signedIn;
  }
}

// The score is stored while signed out, so the same 764 is no improvement later and only
// alwaysPost sends it. Level 1 already counts as finished by then, so the levels-cleared board is
// left out.
TEST_F(HighscoreManagerTest, AlwaysPostAfterALateSignInPostsButLeavesLevelsCleared) {
  UseServices(GameServicesStandIn::Mode::Online, false);
  EXPECT_TRUE(Handle(1, 764, 2));
  EXPECT_TRUE(Posts().empty());

  Services->SignIn(nullptr);
  RunFrames(1.0);
  engine::Trace::ClearCaptured();
  EXPECT_TRUE(Handle(1, 764, 2, true));
  EXPECT_EQ(CurrentScore, 764);
  EXPECT_EQ(Posts(), (std::vector<Post>{{Total, 764}, {Average, 764}}));
  EXPECT_EQ(Callbacks, std::vector<bool>{true});
}

// The posts carry the stored 900, not the 700 passed in. Level 2 with its score of 0 is
// unfinished, so the average is 900 / 1 and not 450.
TEST_F(HighscoreManagerTest, AlwaysPostNeverLowersTheStoredBest) {
  UseServices(GameServicesStandIn::Mode::Online, true);
  Store("1|900|2;2|0|0;");
  EXPECT_TRUE(Handle(1, 700, 2, true));
  EXPECT_EQ(CurrentScore, 900);
  EXPECT_EQ(StoredRecord(1).Score, 900);
  EXPECT_EQ(Posts(), (std::vector<Post>{{Total, 900}, {Average, 900}}));
  EXPECT_EQ(Callbacks, std::vector<bool>{true});
}

TEST_F(HighscoreManagerTest, FailedPostReachesTheCallbackAndKeepsTheStoredBest) {
  UseServices(GameServicesStandIn::Mode::PostFails, true);
  // Makes sure the false outcome comes from the failed reports; while signed out no callback would
  // come at all.
  ASSERT_TRUE(Services->IsAuthenticated());
  EXPECT_TRUE(Handle(4, 1100, 3));
  EXPECT_EQ(Posts().size(), 3u);
  EXPECT_EQ(Callbacks, std::vector<bool>{false});
  EXPECT_EQ(StoredRecord(4).Score, 1100);
}

TEST_F(HighscoreManagerTest, LevelWithoutARecordStoresNothing) {
  UseServices(GameServicesStandIn::Mode::Online, true);
  // Both numbers lie just outside the records 1 to 200. CurrentScore still changes from -1 to 0,
  // but the preference key is not even created.
  for (int level : {0, 201}) {
    EXPECT_FALSE(Handle(level, 900, 2)) << level;
    EXPECT_EQ(CurrentScore, 0) << level;
  }
  EXPECT_FALSE(Preferences::HasKey(LevelScoreRepository::SettingKey));
  EXPECT_TRUE(Posts().empty());
  EXPECT_TRUE(Callbacks.empty());
}

TEST_F(HighscoreManagerTest, DamagedProgressIsKeptAndEveryGoodRecordSurvives) {
  UseServices(GameServicesStandIn::Mode::Online, true);
  // The records are out of order, level 3's is broken and many levels are absent. Loading keeps
  // the good ones and fills the list up to 200 with level 3 at 0, so its 800 is a first
  // completion: 900 + 1200 + 800 + 700 = 3600, and over four levels 900.
  const std::string damaged = "2|1200|3;1|900|3;3|oops;5|700|2;60|0|0;";
  Store(damaged);

  EXPECT_TRUE(Handle(3, 800, 2));
  EXPECT_EQ(CurrentScore, 0);
  EXPECT_EQ(Preferences::GetString(LevelScoreRepository::DamagedSettingKey), damaged);

  LevelScoreRepository repository;
  ASSERT_TRUE(repository.Load());
  EXPECT_EQ(repository.LevelScoreList().size(), 200u);
  EXPECT_EQ(repository.GetLevelScoreForNumber(1)->Score, 900);
  EXPECT_EQ(repository.GetLevelScoreForNumber(2)->Score, 1200);
  EXPECT_EQ(repository.GetLevelScoreForNumber(3)->Score, 800);
  EXPECT_EQ(repository.GetLevelScoreForNumber(5)->Score, 700);
  EXPECT_EQ(Posts(), (std::vector<Post>{{Total, 3600}, {Average, 900}, {Cleared, 4}}));

  auto errors = TraceLines("log");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["level"], "error");
  std::string text = errors[0]["text"];
  EXPECT_NE(text.find("3|oops"), std::string::npos) << text;
  EXPECT_NE(text.find(LevelScoreRepository::DamagedSettingKey), std::string::npos) << text;
}

TEST_F(HighscoreManagerTest, FirstDamagedOriginalIsNeverOverwritten) {
  UseServices(GameServicesStandIn::Mode::Online, true);
  Store("1|900|3;bad;");
  EXPECT_FALSE(Handle(1, 800, 2));  // not better, but the rebuilt progress is saved: reported once
  EXPECT_EQ(StoredRecord(1).Score, 900);
  EXPECT_EQ(Preferences::GetString(LevelScoreRepository::DamagedSettingKey), "1|900|3;bad;");
  EXPECT_FALSE(Handle(1, 800, 2));
  EXPECT_EQ(TraceLines("log").size(), 1u) << "a repaired value is not reported again";

  // A second, different damage is repaired and reported too, but the damaged key keeps the first
  // original. Level 2's absent record is rebuilt, so its 800 can be stored.
  Store("1|900|3;worse|;");
  EXPECT_TRUE(Handle(2, 800, 2));
  EXPECT_EQ(Preferences::GetString(LevelScoreRepository::DamagedSettingKey), "1|900|3;bad;");
  EXPECT_EQ(StoredRecord(1).Score, 900);
  EXPECT_EQ(StoredRecord(2).Score, 800);
  EXPECT_EQ(TraceLines("log").size(), 2u);
}

}  // namespace
