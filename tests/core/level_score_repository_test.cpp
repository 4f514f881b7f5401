/*
 * Checks the table of level results that is kept as one preference string of level|score|stars
 * records, each closed by a semicolon. A test typically stores a text, loads it into a new
 * repository, and then checks the lookups, totals and unlocking rules or saves it again and
 * compares the text. Load is strict and stops at the first bad record, while LoadForDisplay skips
 * bad records and fills in the absent levels. Neither changes the stored text; only Save writes.
 */
#include "core/level_score_repository.h"

#include "core/game.h"
#include "platform/system/preferences.h"
#include "tests/support/process_fixture.h"
#include "tests/support/trace_reader.h"

#include <string>
#include <vector>

using engine::Preferences;

namespace {

class LevelScoreRepositoryTest : public ProcessFixture {
 protected:
  static void Store(const std::string& text) { Preferences::SetString(LevelScoreRepository::SettingKey, text); }
  static std::string Stored() { return Preferences::GetString(LevelScoreRepository::SettingKey); }

  // Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
  // that returns one.
  static LevelScoreRepository Loaded() {
    LevelScoreRepository repository;
    EXPECT_TRUE(repository.Load());
    return repository;
  }

  // Levels first..last finished with the given score and stars, the rest of 1 to 200 unplayed.
  static void StoreFinished(int first, int last, int score = 500, int stars = 1) {
    // StoreFinished(1, 2) begins "1|500|1;2|500|1;3|0|0;". A last level below the first, as in (1,
    // 0), leaves all 200 unplayed.
    std::string text;
    for (int level = 1; level <= LevelScoreRepository::InitialRecordCount; ++level) {
      bool finished = level >= first && level <= last;
      text += std::to_string(level) + "|" + std::to_string(finished ? score : 0) + "|" +
              std::to_string(finished ? stars : 0) + ";";
    }
    Store(text);
  }

  // Keeps the repository's own order and any duplicates, so tests can check sorting as well as
  // content.
  static std::vector<int> LevelNumbers(const LevelScoreRepository& repository) {
    std::vector<int> numbers;
    for (const auto& record : repository.LevelScoreList()) numbers.push_back(record.LevelNumber);
    return numbers;
  }
};

// With no stored key at all, Load supplies the initial records; a key that holds an empty text
// gives none. Level 1 and stage 1 are open from the start, yet the count of opened stages is 0,
// since it goes by finished levels.
TEST_F(LevelScoreRepositoryTest, FreshInstallationHasTwoHundredUnplayedLevels) {
  LevelScoreRepository repository = Loaded();
  ASSERT_EQ(repository.LevelScoreList().size(), 200u);
  EXPECT_EQ(repository.LevelScoreList().front().LevelNumber, 1);
  EXPECT_EQ(repository.LevelScoreList().back().LevelNumber, 200);
  EXPECT_EQ(repository.GetLevelsFinishedCount(), 0);
  EXPECT_EQ(repository.GetTotalLevelScore(), 0);
  EXPECT_EQ(repository.GetAverageLevelScore(), 0);
  EXPECT_EQ(repository.GetStagesOpened(), 0);
  EXPECT_TRUE(repository.IsLevelOpen(1));
  EXPECT_FALSE(repository.IsLevelOpen(2));
  EXPECT_TRUE(repository.IsStageOpen(1));
  EXPECT_FALSE(repository.IsStageOpen(2));
  // Loading the initial records writes nothing.
  EXPECT_FALSE(Preferences::HasKey(LevelScoreRepository::SettingKey));
}

TEST_F(LevelScoreRepositoryTest, InitialValueIsTheTextOfTwoHundredRecords) {
  std::string initial = LevelScoreRepository::InitialValue();
  // Levels 1 to 9 take 6 characters each, 10 to 99 take 7 and 100 to 200 take 8: 54 + 630 + 808 =
  // 1492.
  EXPECT_EQ(initial.size(), 1492u);
  EXPECT_EQ(initial.rfind("1|0|0;2|0|0;", 0), 0u);
  EXPECT_TRUE(initial.ends_with(";199|0|0;200|0|0;"));

  Loaded().Save();
  EXPECT_EQ(Stored(), initial);
}

// A load followed by a save puts the text in normal form: sorted by level, without empty pieces
// and with a closing semicolon on the last record. Records of the same level must keep their
// stored order, because a lookup returns the first of them. Level numbers are not limited to real
// levels, so -1 is kept.
TEST_F(LevelScoreRepositoryTest, StoredTextRoundTrips) {
  struct Case {
    const char* stored;
    const char* savedAgain;
  };
  for (Case c : {
           Case{"1|764|2;2|0|0;", "1|764|2;2|0|0;"},
           Case{"3|5|1;1|7|2;", "1|7|2;3|5|1;"},              // sorted by level
           Case{";;2|0|0;;;1|1|1", "1|1|1;2|0|0;"},           // empty pieces skipped
           Case{"2|5|1;1|0|0;2|9|3;", "1|0|0;2|5|1;2|9|3;"},  // duplicates stay, in stored order
           Case{"7|0|0;-1|2147483647|3;", "-1|2147483647|3;7|0|0;"},
           Case{"", ""},
       }) {
    Store(c.stored);
    Loaded().Save();
    EXPECT_EQ(Stored(), c.savedAgain) << "stored \"" << c.stored << "\"";
  }
}

// After sorting, the two records of level 2 follow level 1 with 500 ahead of 900. The lookup gives
// 500, but the total is 500 + 900 = 1400 and both copies count as finished.
TEST_F(LevelScoreRepositoryTest, DuplicatesCountEveryCopyAndLookUpTheFirst) {
  Store("2|500|1;1|0|0;2|900|2;");
  LevelScoreRepository repository = Loaded();
  ASSERT_NE(repository.GetLevelScoreForNumber(2), nullptr);
  EXPECT_EQ(repository.GetLevelScoreForNumber(2)->Score, 500);
  EXPECT_EQ(repository.GetLevelsFinishedCount(), 2);
  EXPECT_EQ(repository.GetTotalLevelScore(), 1400);
}

// The records before the bad one stay in the list, unsorted because the load ends early: 5 and 2
// come back in that order. Fields take plain digits with at most a minus sign, so "+1" and " 1"
// are refused, as is 2147483648, one more than a 32-bit int holds.
TEST_F(LevelScoreRepositoryTest, MalformedRecordStopsTheLoad) {
  struct Case {
    const char* stored;
    std::vector<int> levelsRead;  // in stored order
  };
  for (const Case& c : {
           Case{"1|2;", {}},
           Case{"5|1|1;2|1|1;x|0|0;3|1|1;", {5, 2}},
           Case{"1|1|1;2||1;", {1}},
           Case{"1|1|1;2|1|1x;", {1}},
           Case{"1|+1|1;", {}},
           Case{"1| 1|1;", {}},
           Case{"1|1|2147483648;", {}},
           Case{"1|1|1;4|5|", {1}},
           // Well-formed numbers no result can hold: a fourth field, stars outside 0 to 3, a
           // score below 0.
           Case{"1|500|1|junk;", {}},
           Case{"2|900|3;1|500|-1;", {2}},
           Case{"1|500|4;", {}},
           Case{"1|-2147483648|1;", {}},
       }) {
    Store(c.stored);
    LevelScoreRepository repository;
    EXPECT_FALSE(repository.Load()) << c.stored;
    EXPECT_EQ(LevelNumbers(repository), c.levelsRead) << c.stored;
    EXPECT_FALSE(repository.LoadProblem().empty()) << c.stored;
    // The stored text survives a failed load, so nothing is lost unless a caller goes on to save.
    EXPECT_EQ(Stored(), c.stored);
  }
}

// An empty text loads successfully but without records, so a lookup returns null even for level 1.
// Level 1 and stage 1 are still open, because their rule needs no record.
TEST_F(LevelScoreRepositoryTest, EmptyStoredValueHoldsNoRecords) {
  Store("");
  LevelScoreRepository repository = Loaded();
  EXPECT_TRUE(repository.LevelScoreList().empty());
  EXPECT_EQ(repository.GetLevelScoreForNumber(1), nullptr);
  EXPECT_EQ(repository.GetTotalLevelScore(), 0);
  EXPECT_EQ(repository.GetStagesOpened(), 0);
  EXPECT_TRUE(repository.IsLevelOpen(1));
  EXPECT_TRUE(repository.IsStageOpen(1));
  EXPECT_FALSE(repository.IsLevelOpen(2));
  EXPECT_FALSE(repository.IsStageOpen(2));
}

TEST_F(LevelScoreRepositoryTest, ChangedRecordIsSavedInPlace) {
  LevelScoreRepository repository = Loaded();
  // The pointer leads to the repository's own record, so changes made through it are what Save
  // writes out.
  LevelScore* record = repository.GetLevelScoreForNumber(1);
  ASSERT_NE(record, nullptr);
  record->Score = 764;
  record->Stars = 2;
  repository.Save();
  EXPECT_TRUE(Stored().starts_with("1|764|2;2|0|0;"));

  // A repository loaded before the save keeps what it read.
  LevelScoreRepository before = Loaded();
  // This change stays in memory because it is not saved; the next load still reads 764 from the
  // preferences.
  before.GetLevelScoreForNumber(1)->Score = 0;
  EXPECT_EQ(Loaded().GetLevelScoreForNumber(1)->Score, 764);
}

// The number of finished levels alone decides what is open. One opens level 2, two open the rest
// of stage 1, and stages 2, 3 and 4 open at 8, 16 and 26. The rows 7 and 8, 15 and 16, and 25 and
// 26 stand on either side of those steps.
TEST_F(LevelScoreRepositoryTest, UnlockingFollowsTheFinishedCount) {
  struct Case {
    int finished;
    bool level2, level3, level12, level13, level25, level37;
    // Reaches 1 only with two finished levels, although stage 1 is open from the start.
    int stagesOpened;
  };
  for (Case c : {
           Case{0, false, false, false, false, false, false, 0},
           Case{1, true, false, false, false, false, false, 0},
           Case{2, true, true, true, false, false, false, 1},
           Case{7, true, true, true, false, false, false, 1},
           Case{8, true, true, true, true, false, false, 2},
           Case{15, true, true, true, true, false, false, 2},
           Case{16, true, true, true, true, true, false, 3},
           Case{25, true, true, true, true, true, false, 3},
           Case{26, true, true, true, true, true, true, 4},
           Case{48, true, true, true, true, true, true, 4},
       }) {
    // With 0 finished the range 1 to 0 is empty, which gives a fully unplayed table.
    StoreFinished(1, c.finished);
    LevelScoreRepository repository = Loaded();
    ASSERT_EQ(repository.GetLevelsFinishedCount(), c.finished);
    std::string what = std::to_string(c.finished) + " finished";
    EXPECT_TRUE(repository.IsLevelOpen(1)) << what;
    EXPECT_EQ(repository.IsLevelOpen(2), c.level2) << what;
    EXPECT_EQ(repository.IsLevelOpen(3), c.level3) << what;
    EXPECT_EQ(repository.IsLevelOpen(12), c.level12) << what;
    // Level 0 has no record in this table, yet it follows the rule for the later levels of stage 1
    // and opens at two finished.
    EXPECT_EQ(repository.IsLevelOpen(0), c.level12) << what;
    EXPECT_EQ(repository.IsLevelOpen(13), c.level13) << what;
    EXPECT_EQ(repository.IsLevelOpen(24), c.level13) << what;
    EXPECT_EQ(repository.IsLevelOpen(25), c.level25) << what;
    EXPECT_EQ(repository.IsLevelOpen(36), c.level25) << what;
    EXPECT_EQ(repository.IsLevelOpen(37), c.level37) << what;
    EXPECT_EQ(repository.IsLevelOpen(48), c.level37) << what;
    // 49 lies past the fourth stage and stays closed even with all 48 finished.
    EXPECT_FALSE(repository.IsLevelOpen(49)) << what;
    EXPECT_TRUE(repository.IsStageOpen(1)) << what;
    EXPECT_EQ(repository.IsStageOpen(2), c.level13) << what;
    EXPECT_EQ(repository.IsStageOpen(3), c.level25) << what;
    EXPECT_EQ(repository.IsStageOpen(4), c.level37) << what;
    EXPECT_EQ(repository.GetStagesOpened(), c.stagesOpened) << what;
  }
}

// Eight finished levels of stage 4 open stage 2 with nothing finished in stage 1. Unlocking must
// not come to depend on which levels were finished.
TEST_F(LevelScoreRepositoryTest, FinishedLevelsCountWhereverTheyLie) {
  StoreFinished(41, 48);
  LevelScoreRepository repository = Loaded();
  EXPECT_TRUE(repository.IsStageOpen(2));
  EXPECT_TRUE(repository.IsLevelOpen(13));
  EXPECT_EQ(repository.GetStagesOpened(), 2);
}

// The flag overrides the open checks for any number, even -1 and 1000, which have no record. The
// counts still come from the records and stay at 0.
TEST_F(LevelScoreRepositoryTest, TestModeOpensEverythingButCountsStay) {
  Game::GlobalTestMode = true;
  LevelScoreRepository repository = Loaded();
  for (int number : {-1, 2, 13, 37, 48, 49, 1000}) {
    EXPECT_TRUE(repository.IsLevelOpen(number)) << number;
    EXPECT_TRUE(repository.IsStageOpen(number)) << number;
  }
  EXPECT_EQ(repository.GetStagesOpened(), 0);
  EXPECT_EQ(repository.GetLevelsFinishedCount(), 0);
}

TEST_F(LevelScoreRepositoryTest, AverageRoundsHalvesToEvenOverFinishedLevels) {
  struct Case {
    const char* stored;
    int total;
    int average;
  };
  for (Case c : {
           Case{"1|1000|2;2|1501|3;", 2501, 1250},
           Case{"1|1000|2;2|1503|3;", 2503, 1252},
           Case{"1|1000|2;2|1502|3;", 2502, 1251},
           Case{"1|1000|3;2|1000|2;3|1001|2;", 3001, 1000},
           // Every score is summed, only finished levels divide.
           Case{"1|1000|2;2|501|0;3|1000|1;", 2501, 1250},
           Case{"1|700|0;", 700, 0},
       }) {
    Store(c.stored);
    LevelScoreRepository repository = Loaded();
    EXPECT_EQ(repository.GetTotalLevelScore(), c.total) << c.stored;
    EXPECT_EQ(repository.GetAverageLevelScore(), c.average) << c.stored;
  }
}

// Levels 12 and 13 lie on either side of the border between stages 1 and 2. Levels 0 and 49 belong
// to no stage, so they add nothing to stage 1 or stage 4.
TEST_F(LevelScoreRepositoryTest, StageCountsCoverTheStagesTwelveLevels) {
  Store("12|800|2;13|900|3;49|900|3;0|900|3;");
  LevelScoreRepository repository = Loaded();
  EXPECT_EQ(repository.GetStageLevelsFinishedCount(1), 1);
  EXPECT_EQ(repository.GetStageStarsCount(1), 2);
  EXPECT_EQ(repository.GetStageLevelsFinishedCount(2), 1);
  EXPECT_EQ(repository.GetStageStarsCount(2), 3);
  EXPECT_EQ(repository.GetStageLevelsFinishedCount(4), 0);

  StoreFinished(1, 48, 1200, 3);
  repository = Loaded();
  for (int stage = 1; stage <= 4; ++stage) {
    EXPECT_EQ(repository.GetStageLevelsFinishedCount(stage), 12) << stage;
    // Twelve levels with 3 stars each make 36.
    EXPECT_EQ(repository.GetStageStarsCount(stage), 36) << stage;
  }
}

// Unlike Load, this goes on past "2|oops" and keeps the records after it, but still returns false
// and names the bad piece.
TEST_F(LevelScoreRepositoryTest, DisplayLoadKeepsGoodRecordsAndFillsTheRest) {
  const std::string damaged = "3|800|2;1|900|3;2|oops;5|700|2;500|1|1;";
  Store(damaged);
  LevelScoreRepository repository;
  EXPECT_FALSE(repository.LoadForDisplay());
  EXPECT_NE(repository.LoadProblem().find("2|oops"), std::string::npos);

  // The 200 standard levels, with level 2 filled in as unplayed, plus the stored level 500.
  EXPECT_EQ(repository.LevelScoreList().size(), 201u);
  EXPECT_EQ(repository.GetLevelScoreForNumber(1)->Score, 900);
  EXPECT_EQ(repository.GetLevelScoreForNumber(2)->Score, 0);
  EXPECT_EQ(repository.GetLevelScoreForNumber(3)->Score, 800);
  EXPECT_EQ(repository.GetLevelScoreForNumber(5)->Stars, 2);
  EXPECT_EQ(repository.GetLevelScoreForNumber(500)->Score, 1);
  // Levels 1, 3, 5 and 500; the record filled in for level 2 has no stars.
  EXPECT_EQ(repository.GetLevelsFinishedCount(), 4);
  EXPECT_EQ(LevelNumbers(repository).front(), 1);
  EXPECT_EQ(LevelNumbers(repository).back(), 500);
  EXPECT_EQ(Stored(), damaged);
}

// Filling gaps is not a problem to report, so both texts return true. The empty one gives 200
// records here, where Load gives none.
TEST_F(LevelScoreRepositoryTest, DisplayLoadGivesEveryLevelARecord) {
  for (const char* stored : {"", "4|900|3;"}) {
    Store(stored);
    LevelScoreRepository repository;
    EXPECT_TRUE(repository.LoadForDisplay()) << stored;
    EXPECT_EQ(repository.LevelScoreList().size(), 200u) << stored;
    for (int level = 1; level <= Game::LevelCount; ++level) {
      EXPECT_NE(repository.GetLevelScoreForNumber(level), nullptr) << stored << " level " << level;
    }
  }
}

}  // namespace
