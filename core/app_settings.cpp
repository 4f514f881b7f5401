/*
 * Maps each player setting to one integer under a fixed key in the engine's preference store.
 * Flags pass through ReadFlag and WriteFlag, and every setter ends in WriteInt, which also saves.
 * Defaults live in the getters, so reading a missing key writes nothing to the store.
 */
#include "core/app_settings.h"

#include "platform/system/preferences.h"

namespace {

// Booleans are stored as 1 and 0; any value above 0 reads as true, 0 and negatives as false.
bool ReadFlag(const char* key, bool defaultValue) { return engine::Preferences::GetInt(key, defaultValue ? 1 : 0) > 0; }

// The save comes after the set, so the write-out already holds the new value.
void WriteInt(const char* key, int value) {
  engine::Preferences::SetInt(key, value);
  engine::Preferences::Save();
}

void WriteFlag(const char* key, bool value) { WriteInt(key, value ? 1 : 0); }

// These strings are the stored names: changing one makes existing stores read as the default for
// that setting.
constexpr const char* SoundKey = "Sound";
constexpr const char* PostScoresKey = "PostScores";
constexpr const char* ReduceMotionKey = "ReduceMotion";
constexpr const char* GhostKey = "Ghost";
constexpr const char* RateNagCounterKey = "RateNagCounter";
constexpr const char* HasRatedKey = "HasRated";

}  // namespace

bool AppSettings::Sound() { return ReadFlag(SoundKey, true); }
void AppSettings::SetSound(bool on) { WriteFlag(SoundKey, on); }

bool AppSettings::PostScores() { return ReadFlag(PostScoresKey, true); }
void AppSettings::SetPostScores(bool on) { WriteFlag(PostScoresKey, on); }

bool AppSettings::ReduceMotion() { return ReadFlag(ReduceMotionKey, false); }
void AppSettings::SetReduceMotion(bool on) { WriteFlag(ReduceMotionKey, on); }

bool AppSettings::Ghost() { return ReadFlag(GhostKey, true); }
void AppSettings::SetGhost(bool on) { WriteFlag(GhostKey, on); }

// The count comes back as stored, with no range check.
int AppSettings::RateNagCounter() { return engine::Preferences::GetInt(RateNagCounterKey, 0); }
void AppSettings::SetRateNagCounter(int count) { WriteInt(RateNagCounterKey, count); }

bool AppSettings::HasRated() { return ReadFlag(HasRatedKey, false); }
void AppSettings::SetHasRated(bool rated) { WriteFlag(HasRatedKey, rated); }

namespace {

constexpr const char* GameSpeedKey = "GameSpeed";
constexpr const char* HapticsKey = "Haptics";

// Only an exact match counts: 80 is offered, 90 is not.
bool IsOfferedSpeed(int percent) {
  for (int offered : AppSettings::GameSpeeds) {
    if (offered == percent) return true;
  }
  return false;
}

}  // namespace

// A stored 90 reads as 100, and the store keeps its 90 until the next write.
int AppSettings::GameSpeedPercent() {
  int percent = engine::Preferences::GetInt(GameSpeedKey, 100);
  return IsOfferedSpeed(percent) ? percent : 100;
}
// The same check runs before writing, so 75 is stored as 100.
void AppSettings::SetGameSpeedPercent(int percent) { WriteInt(GameSpeedKey, IsOfferedSpeed(percent) ? percent : 100); }

bool AppSettings::Haptics() { return ReadFlag(HapticsKey, true); }
void AppSettings::SetHaptics(bool on) { WriteFlag(HapticsKey, on); }
