#pragma once
#include <optional>
#include <string>

// The game's scenes by the names the engine loads them by: "Scenes/StageSelect" is
// assets/scenes/StageSelect.json.
namespace SceneNames {

inline constexpr char MainMenu[] = "Scenes/MainMenu";
inline constexpr char StageSelect[] = "Scenes/StageSelect";
inline constexpr char LevelSelect[] = "Scenes/LevelSelect";

// A level's scene: "Scenes/Levels/Level" followed by its number in decimal.
inline constexpr char LevelPrefix[] = "Scenes/Levels/Level";
inline std::string Level(int level) { return LevelPrefix + std::to_string(level); }

// The level a scene name is the scene of (Level's inverse), or none: "Scenes/Levels/Level07" and
// "Scenes/Levels/Level7b" are no level's.
inline std::optional<int> LevelOf(const std::string& sceneName) {
  std::string prefix = LevelPrefix;
  if (sceneName.rfind(prefix, 0) != 0 || sceneName.size() == prefix.size() || sceneName.size() > prefix.size() + 3) {
    return std::nullopt;
  }
  int level = 0;
  for (size_t i = prefix.size(); i < sceneName.size(); ++i) {
    if (sceneName[i] < '0' || sceneName[i] > '9') return std::nullopt;
    level = level * 10 + (sceneName[i] - '0');
  }
  if (Level(level) != sceneName) return std::nullopt;
  return level;
}

}  // namespace SceneNames
