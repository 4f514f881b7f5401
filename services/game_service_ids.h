#pragma once
#include "core/game_config.h"

#include <array>

// The game's entries on the game-services platform, used only as opaque keys.
class GameServiceIds {
 public:
  static constexpr const char* leaderboard_total_score = GameConfig::LeaderboardTotalScore;
  static constexpr const char* leaderboard_average_score = GameConfig::LeaderboardAverageScore;
  static constexpr const char* leaderboard_levels_cleared = GameConfig::LeaderboardLevelsCleared;

  // Declared for the platform's account; the game reports no achievements.
  static constexpr const char* achievement_stage_2 = GameConfig::AchievementStage2;
  static constexpr const char* achievement_stage_3 = GameConfig::AchievementStage3;
  static constexpr const char* achievement_stage_4 = GameConfig::AchievementStage4;
  static constexpr const char* achievement_all_levels = GameConfig::AchievementAllLevels;
  static constexpr const char* achievement_over_1000_average = GameConfig::AchievementOver1000Average;
  static constexpr const char* achievement_over_1200_average = GameConfig::AchievementOver1200Average;

  struct Leaderboard {
    const char* Id;
    const char* Title;
  };
  // The three leaderboards in the order a leaderboard screen lists them.
  static constexpr std::array<Leaderboard, 3> Leaderboards{{
      {leaderboard_total_score, "Total score"},
      {leaderboard_average_score, "Average score"},
      {leaderboard_levels_cleared, "Levels cleared"},
  }};
};
