#include "services/highscore_manager.h"

#include "core/app_settings.h"
#include "core/assisted_results.h"
#include "core/best_run.h"
#include "core/game.h"
#include "core/level_score_repository.h"
#include "platform/system/game_services.h"
#include "platform/system/log.h"
#include "platform/system/preferences.h"
#include "services/game_service_ids.h"

#include <cstdint>
#include <string>

namespace {

using engine::Preferences;

// The first damaged value is kept for good: a later failure must not overwrite the original.
bool KeepDamagedValueOnce() {
  const char* key = LevelScoreRepository::SettingKey;
  if (Preferences::HasKey(LevelScoreRepository::DamagedSettingKey)) return false;
  std::string original =
      Preferences::HasString(key) ? Preferences::GetString(key) : std::to_string(Preferences::GetInt(key));
  Preferences::SetString(LevelScoreRepository::DamagedSettingKey, original);
  return true;
}

// A failed load leaves only the records before the damage; saving those would lose the rest.
// Instead the list is rebuilt from every well-formed record plus initial ones for missing
// levels; the same when the level just played has no record (an empty or cut stored value), so
// that its result is always stored. Returns true when the list was rebuilt: the caller then
// saves it whatever the result, so what was wrong is reported once and not at every level.
bool LoadRecovering(LevelScoreRepository& repository, int level) {
  if (repository.Load()) {
    if (repository.GetLevelScoreForNumber(level) || level < 1 || level > Game::LevelCount) return false;
    repository.LoadForDisplay();
    engine::Log::Error(std::string("level progress \"") + LevelScoreRepository::SettingKey +
                       "\" has no record for level " + std::to_string(level) +
                       "; initial records are added for every missing level");
    return true;
  }

  std::string problem = repository.LoadProblem();
  bool keptNow = KeepDamagedValueOnce();
  repository.LoadForDisplay();
  engine::Log::Error(std::string("level progress \"") + LevelScoreRepository::SettingKey + "\" holds a " + problem +
                     "; rebuilt from the well-formed records, " +
                     (keptNow ? "the original is kept under \"" : "the first damaged original is kept under \"") +
                     LevelScoreRepository::DamagedSettingKey + "\"");
  return true;
}

bool CanPost() { return engine::GameServices::Current().IsAuthenticated() && AppSettings::PostScores(); }

// The total is the sum of the level bests, each with its kept run, so that it can be proven.
std::vector<engine::GameServices::LevelBest> LevelBests(const LevelScoreRepository& repository) {
  std::vector<engine::GameServices::LevelBest> bests;
  for (int level = 1; level <= Game::LevelCount; ++level) {
    const LevelScore* record = repository.GetLevelScoreForNumber(level);
    if (!record || record->Score == 0) continue;
    bests.push_back({level, record->Score, [level] { return BestRunStore::TextOf(level); }});
  }
  return bests;
}

// The standing the leaderboards see: assisted bests count as levels not finished yet.
LevelScoreRepository WithoutAssisted(const LevelScoreRepository& repository) {
  LevelScoreRepository standing = repository;
  for (const auto& [level, speed] : AssistedResults::All()) {
    if (LevelScore* record = standing.GetLevelScoreForNumber(level)) *record = LevelScore{level, 0, 0};
  }
  return standing;
}

// Issued one after the other without waiting; only the total's outcome reaches the caller.
void PostStanding(const LevelScoreRepository& progress, bool firstCompletion, std::function<void(bool)> callback) {
  LevelScoreRepository repository = WithoutAssisted(progress);
  auto& services = engine::GameServices::Current();
  services.ReportProvenScore(static_cast<int64_t>(repository.GetTotalLevelScore()),
                             GameServiceIds::leaderboard_total_score, LevelBests(repository), std::move(callback));
  services.ReportScore(static_cast<int64_t>(repository.GetAverageLevelScore()),
                       GameServiceIds::leaderboard_average_score, nullptr);
  if (firstCompletion) {
    services.ReportScore(static_cast<int64_t>(repository.GetLevelsFinishedCount()),
                         GameServiceIds::leaderboard_levels_cleared, nullptr);
  }
}

}  // namespace

bool HighscoreManager::HandleScore(int level, const ScoreResult& result, int& currentScore,
                                   std::function<void(bool)> callback, bool alwaysPost) {
  LevelScoreRepository repository;
  bool rebuilt = LoadRecovering(repository, level);

  LevelScore* record = repository.GetLevelScoreForNumber(level);
  currentScore = record ? record->Score : 0;
  if (!record) {
    if (rebuilt) repository.Save();
    return false;
  }

  bool assistedBest = AssistedResults::IsAssisted(level);
  // The level enters the posted standing for the first time: never finished, or only assisted.
  bool firstCompletion = record->Score == 0 || assistedBest;
  // An equal result is not stored (its stars are not either), except that one played at full speed
  // takes the place of an assisted best and its mark.
  bool better = result.Beats(record->Score, assistedBest);
  if (!better && !alwaysPost) {
    if (rebuilt) repository.Save();
    return false;
  }

  // alwaysPost posts the standing again (after a late sign-in) but must not lower the best.
  if (better) {
    record->Score = result.Score;
    record->Stars = result.Stars;
    AssistedResults::Set(level, result.SpeedPercent);
  }
  repository.Save();
  // At once rather than at the frame's end, so that the caller can tell whether the disk took it.
  engine::Preferences::Store().WriteOutNow();

  // An assisted result counts for unlocking but never reaches the leaderboards.
  if (CanPost() && !result.IsAssisted()) PostStanding(repository, firstCompletion, std::move(callback));
  return true;
}
