#pragma once
#include <map>
#include <string>

// Which levels' stored bests were earned with the game slowed down, and at what speed. Kept under
// a preference key of its own, beside the progress ("LevelScoreSetting" keeps its format): a store
// from before assisted results lacks the key, and every best in it reads as unassisted.
//
// Stored text: "level|speed;" for each assisted best, e.g. "11|60;23|80;". A malformed record is
// skipped; a level listed twice keeps its last speed.
class AssistedResults {
 public:
  static constexpr const char* SettingKey = "AssistedLevels";

  // 100 for a best earned at full speed (or no best), else the speed in percent.
  static int SpeedOf(int level);
  static bool IsAssisted(int level) { return SpeedOf(level) < 100; }
  // Marks the level's stored best as earned at `speedPercent`; 100 and above clear the mark.
  // Sets the preference value; the store's write-out is left to the caller.
  static void Set(int level, int speedPercent);
  // Every assisted level with its speed.
  static std::map<int, int> All();
};
