#pragma once

// Every identifier and address of the game's accounts and pages, in one place. The package
// identifier lives with the engine (engine::Config::PackageIdentifier).
namespace GameConfig {

// Leaderboards and achievements as the game-services platform issued them for the game's account.
inline constexpr char LeaderboardTotalScore[] = "CgkIq7fJ4pQcEAIQAQ";
inline constexpr char LeaderboardAverageScore[] = "CgkIq7fJ4pQcEAIQAg";
inline constexpr char LeaderboardLevelsCleared[] = "CgkIq7fJ4pQcEAIQAw";
inline constexpr char AchievementStage2[] = "CgkIq7fJ4pQcEAIQBA";
inline constexpr char AchievementStage3[] = "CgkIq7fJ4pQcEAIQBQ";
inline constexpr char AchievementStage4[] = "CgkIq7fJ4pQcEAIQBg";
inline constexpr char AchievementAllLevels[] = "CgkIq7fJ4pQcEAIQBw";
inline constexpr char AchievementOver1000Average[] = "CgkIq7fJ4pQcEAIQCA";
inline constexpr char AchievementOver1200Average[] = "CgkIq7fJ4pQcEAIQCQ";

// Ad units of the ads network.
inline constexpr char AdUnitBanner[] = "ca-app-pub-5184732960147203/7391046825";
inline constexpr char AdUnitInterstitial[] = "ca-app-pub-5184732960147203/2865193047";

// The store page is this prefix followed by the package identifier.
inline constexpr char StoreDetailsPrefix[] = "market://details?id=";
inline constexpr char FeedbackMailAddress[] = "feedback@quillmere.app";
// Goes into the mail link escaped, each space as %20.
inline constexpr char FeedbackMailSubject[] = "Quillmere v.1.0.0 (Android)";
inline constexpr char MakerWebPage[] = "https://quillmere.app";
inline constexpr char PrivacyPolicyPage[] = "https://quillmere.app/privacy";

}  // namespace GameConfig
