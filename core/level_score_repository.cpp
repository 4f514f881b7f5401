/*
 * Turns the progress text kept in the preference store into a list of level records and back, and
 * works out totals, stars and unlocking from that list. Both loads empty the list, fill it through
 * ReadRecords and sort it; the strict one gives up at the first bad record, the display one skips
 * bad records and fills gaps. The queries read only the list in memory, so they need a load first,
 * and a changed record reaches the store only through Save.
 */
#include "core/level_score_repository.h"

#include "core/game.h"
#include "core/rounding.h"
#include "platform/system/preferences.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string_view>

namespace {

constexpr char RecordTerminator = ';';

// A key that is present with an empty text gives that empty text, and so no records; the initial
// records stand in only while the key is absent.
std::string StoredValue() {
  using engine::Preferences;
  const char* key = LevelScoreRepository::SettingKey;
  return Preferences::HasKey(key) ? Preferences::GetString(key) : LevelScoreRepository::InitialValue();
}

// The key is there but holds an integer, which no Save writes.
bool StoredValueIsNotText() {
  using engine::Preferences;
  const char* key = LevelScoreRepository::SettingKey;
  return Preferences::HasKey(key) && !Preferences::HasString(key);
}

constexpr const char* NotTextProblem = "value that is not text";

LevelScore InitialRecord(int level) {
  LevelScore record;
  record.LevelNumber = level;
  return record;
}

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

std::string LevelScoreRepository::InitialValue() {
  std::string text;
  for (int level = 1; level <= InitialRecordCount; ++level) {
    text += InitialRecord(level).StringSerialize();
    text += RecordTerminator;
  }
  return text;
}

bool LevelScoreRepository::Load() {
  _levelScores.clear();
  // Checked before any parsing, so the list stays empty and the problem names the wrong type
  // instead of a malformed record.
  if (StoredValueIsNotText()) {
    _loadProblem = NotTextProblem;
    return false;
  }
  if (!ReadRecords(StoredValue(), true)) return false;
  SortByLevelNumber();
  return true;
}

bool LevelScoreRepository::LoadForDisplay() {
  _levelScores.clear();
  bool intact = ReadRecords(StoredValue(), false);
  // This comes after ReadRecords because ReadRecords clears _loadProblem and would wipe a message
  // set earlier.
  if (StoredValueIsNotText()) {
    _loadProblem = NotTextProblem;
    intact = false;
  }
  // Missing levels are appended at the end of the list, so the sort has to follow.
  AddInitialRecordsForMissingLevels();
  SortByLevelNumber();
  return intact;
}

bool LevelScoreRepository::ReadRecords(const std::string& text, bool stopAtMalformed) {
  _loadProblem.clear();
  std::string_view rest = text;
  int recordIndex = 0;
  while (!rest.empty()) {
    auto end = rest.find(RecordTerminator);
    std::string_view piece = rest.substr(0, end);
    // Without a further ";" the rest becomes empty and the loop ends, so a last record lacking its
    // terminator is still read: "1|764|2;2|0|0" gives two records.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (piece.empty()) continue;  // after the final ";" and between ";;"

    // Empty pieces are not counted: in "1|764|2;;x" the bad piece "x" is reported as record 2.
    ++recordIndex;
    // A fresh record for each piece, since a failed parse may already have assigned some fields;
    // such a record is dropped whole.
    LevelScore record;
    if (record.StringDeSerialize(piece)) {
      _levelScores.push_back(record);
      continue;
    }
    // Only the first problem is kept when later records are malformed too.
    if (_loadProblem.empty()) {
      _loadProblem = "malformed record \"" + std::string(piece) + "\" (record " + std::to_string(recordIndex) + ")";
    }
    if (stopAtMalformed) return false;
  }
  return _loadProblem.empty();
}

void LevelScoreRepository::AddInitialRecordsForMissingLevels() {
  std::set<int> present;
  for (const auto& record : _levelScores) present.insert(record.LevelNumber);
  for (int level = 1; level <= InitialRecordCount; ++level) {
    if (!present.count(level)) _levelScores.push_back(InitialRecord(level));
  }
}

void LevelScoreRepository::SortByLevelNumber() {
  // Stability matters for duplicates: GetLevelScoreForNumber returns the first match, so the
  // record stored first stays the one that counts there.
  std::stable_sort(_levelScores.begin(), _levelScores.end(),
                   [](const LevelScore& a, const LevelScore& b) { return a.LevelNumber < b.LevelNumber; });
}

// An empty list is stored as an empty text, which loads as no records, not as the initial ones.
void LevelScoreRepository::Save() const {
  std::string text;
  for (const auto& record : _levelScores) {
    text += record.StringSerialize();
    text += RecordTerminator;
  }
  engine::Preferences::SetString(SettingKey, text);
}

// The pointer leads into the vector, so another load can leave it dangling.
LevelScore* LevelScoreRepository::GetLevelScoreForNumber(int number) {
  auto it = std::find_if(_levelScores.begin(), _levelScores.end(),
                         [number](const LevelScore& record) { return record.LevelNumber == number; });
  return it == _levelScores.end() ? nullptr : &*it;
}

const LevelScore* LevelScoreRepository::GetLevelScoreForNumber(int number) const {
  // The cast is sound because the other overload only searches and changes nothing.
  return const_cast<LevelScoreRepository*>(this)->GetLevelScoreForNumber(number);
}

int LevelScoreRepository::GetTotalLevelScore() const {
  // Summed wide: scores edited from outside must not overflow the sum.
  int64_t total = 0;
  for (const auto& record : _levelScores) total += record.Score;
  return ClampToInt(total);
}

// With scores 764 and 501, both finished, 1265 / 2 is 632.5 and the result 632.
int LevelScoreRepository::GetAverageLevelScore() const {
  int finished = GetLevelsFinishedCount();
  if (finished == 0) return 0;
  // Every record's score is summed, but only finished levels are counted.
  return static_cast<int>(RoundHalfToEven(static_cast<double>(GetTotalLevelScore()) / finished));
}

int LevelScoreRepository::GetLevelsFinishedCount() const {
  return static_cast<int>(std::count_if(_levelScores.begin(), _levelScores.end(),
                                        [](const LevelScore& record) { return record.IsFinished(); }));
}

bool LevelScoreRepository::IsLevelOfStage(int level, int stage) {
  // Stage 2 ends at level 24 and so starts at 24 - 12 + 1 = 13.
  int last = Game::LevelsPerStage * stage;
  return level >= last - Game::LevelsPerStage + 1 && level <= last;
}

int LevelScoreRepository::GetStageLevelsFinishedCount(int stage) const {
  return static_cast<int>(std::count_if(_levelScores.begin(), _levelScores.end(), [stage](const LevelScore& record) {
    return IsLevelOfStage(record.LevelNumber, stage) && record.IsFinished();
  }));
}

int LevelScoreRepository::GetStageStarsCount(int stage) const {
  int64_t stars = 0;
  for (const auto& record : _levelScores) {
    if (IsLevelOfStage(record.LevelNumber, stage) && record.IsFinished()) stars += record.Stars;
  }
  return ClampToInt(stars);
}

// The thresholds rise, so the first one not reached decides: 15 finished levels pass 2 and 8 but
// not 16, which gives 2.
int LevelScoreRepository::GetStagesOpened() const {
  int finished = GetLevelsFinishedCount();
  if (finished < stage1OpenedLevelCount) return 0;
  if (finished < stage2OpenedLevelCount) return 1;
  if (finished < stage3OpenedLevelCount) return 2;
  if (finished < stage4OpenedLevelCount) return 3;
  return 4;
}

bool LevelScoreRepository::IsStageOpen(int stage) const {
  if (Game::GlobalTestMode) return true;
  return GetLevelsFinishedCount() >= LevelsToOpenStage(stage);
}

int LevelScoreRepository::LevelsToOpenStage(int stage) {
  switch (stage) {
    case 2:
      return stage2OpenedLevelCount;
    case 3:
      return stage3OpenedLevelCount;
    case 4:
      return stage4OpenedLevelCount;
    // Stage 1 needs nothing, so IsStageOpen holds for it from the start, while IsLevelOpen still
    // opens its levels in steps.
    default:
      return 0;
  }
}

bool LevelScoreRepository::IsLevelOpen(int level) const {
  if (Game::GlobalTestMode) return true;
  // Stage 1 opens in two steps: level 2 with the first finished level, the rest with the second.
  if (level == 1) return true;
  if (level == 2) return GetLevelsFinishedCount() >= 1;
  if (level <= 12) return GetLevelsFinishedCount() >= stage1OpenedLevelCount;
  if (level <= 24) return IsStageOpen(2);
  if (level <= 36) return IsStageOpen(3);
  // Must stand before the last return, or the carried records 49 to 200 would open with stage 4.
  if (level > Game::LevelCount) return false;
  return IsStageOpen(4);
}
