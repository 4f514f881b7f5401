// The stored progress text through the repository's readers and the score handler. Input: one
// byte choosing the level played, then the text under "LevelScoreSetting".
#include "core/level_score_repository.h"
#include "fuzz/fuzz_support.h"
#include "platform/system/preferences.h"
#include "services/highscore_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int level = data[0] % 60 - 5;  // some outside 1..48 as well
  engine::PreferenceStore store;
  engine::Preferences::Use(&store);
  store.SetString(LevelScoreRepository::SettingKey, fuzz::Text(data + 1, size - 1));

  LevelScoreRepository plain;
  plain.Load();
  plain.GetAverageLevelScore();
  plain.GetStagesOpened();
  LevelScoreRepository shown;
  shown.LoadForDisplay();
  for (int n = 1; n <= 48; ++n) fuzz::Require(shown.GetLevelScoreForNumber(n) != nullptr, "every level is shown");
  for (int stage = 1; stage <= 4; ++stage) shown.GetStageStarsCount(stage);

  ScoreResult result;
  result.Score = 1000;
  result.Stars = 2;
  int current = 0;
  HighscoreManager::HandleScore(level, result, current, nullptr, false);
  if (level >= 1 && level <= 48) {
    LevelScoreRepository after;
    fuzz::Require(after.Load(), "the handler leaves readable progress");
    const LevelScore* record = after.GetLevelScoreForNumber(level);
    fuzz::Require(record && record->Score >= 1000, "the result is stored");
  }
  engine::Preferences::Use(nullptr);
  return 0;
}
