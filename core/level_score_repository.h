#pragma once
#include "core/level_score.h"

#include <string>
#include <vector>

// The player's whole progress: one record per level with its best score and stars, stored as
// text under the preference key "LevelScoreSetting", and the unlocking rules read from it.
//
// Nothing is shared or cached: every user makes its own repository and loads it, so a
// repository loaded before a Save elsewhere keeps the state it read.
//
// Stored text: "number|score|stars;" for each record in list order, e.g. "1|764|2;2|0|0;".
// While the key is absent the records are the initial ones, levels 1 to 200 at 0 points and
// 0 stars; levels 49 to 200 are carried along unchanged.
class LevelScoreRepository {
 public:
  static constexpr const char* SettingKey = "LevelScoreSetting";
  // Where the score handler keeps the first damaged stored value it finds.
  static constexpr const char* DamagedSettingKey = "LevelScoreSetting.damaged";
  static constexpr int InitialRecordCount = 200;

  // Finished levels (anywhere in the game) needed to open all of stage 1, and stages 2 to 4.
  static constexpr int stage1OpenedLevelCount = 2;
  static constexpr int stage2OpenedLevelCount = 8;
  static constexpr int stage3OpenedLevelCount = 16;
  static constexpr int stage4OpenedLevelCount = 26;

  // Replaces the records by the stored ones, sorted by level number (stable: duplicates keep
  // their stored order). An empty stored value gives no records. Returns false at the first
  // malformed record: the list then holds the records before it, unsorted, LoadProblem() says
  // what was found, and the stored value is left as it is. A stored value that is not text (an
  // integer put there from outside) fails the same way, with no records.
  bool Load();
  // Load for screens that show progress and for comparing progress before and after a result:
  // a malformed record is skipped instead of stopping the load, and every level from 1 to 200
  // without a record gets an initial one, so each level a screen asks for has a record. Writes
  // nothing. Returns false when records were skipped or the value is not text.
  bool LoadForDisplay();
  // Sets the stored value from the records; the store's explicit write-out is left to others.
  void Save() const;

  // What the last Load found wrong, or empty.
  const std::string& LoadProblem() const { return _loadProblem; }

  // The repository's own record (changes reach the store at the next Save): the first one with
  // that number in list order, or nullptr.
  LevelScore* GetLevelScoreForNumber(int number);
  const LevelScore* GetLevelScoreForNumber(int number) const;

  int GetTotalLevelScore() const;
  // Total over the finished count, an exact half rounded to even; 0 while nothing is finished.
  int GetAverageLevelScore() const;
  int GetLevelsFinishedCount() const;
  int GetStageLevelsFinishedCount(int stage) const;
  int GetStageStarsCount(int stage) const;
  // How many stages have all their levels open, 0 to 4.
  int GetStagesOpened() const;
  bool IsStageOpen(int stage) const;
  // Finished levels (anywhere in the game) that open `stage`: 0 for stage 1, 8, 16 and 26.
  static int LevelsToOpenStage(int stage);
  bool IsLevelOpen(int level) const;

  const std::vector<LevelScore>& LevelScoreList() const { return _levelScores; }

  // The text that stands for the stored value while the key is absent.
  static std::string InitialValue();

 private:
  // Reads every ";"-separated record of `text` into the list; stops at a malformed one when
  // `stopAtMalformed`, skips it otherwise. Returns false when one was found.
  bool ReadRecords(const std::string& text, bool stopAtMalformed);
  void AddInitialRecordsForMissingLevels();
  void SortByLevelNumber();
  static bool IsLevelOfStage(int level, int stage);

  std::vector<LevelScore> _levelScores;
  std::string _loadProblem;
};
