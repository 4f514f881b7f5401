#pragma once
#include <string>

// The game's scenes by the names the engine loads them by: "Scenes/StageSelect" is
// assets/scenes/StageSelect.json.
namespace SceneNames {

inline constexpr char MainMenu[] = "Scenes/MainMenu";
inline constexpr char StageSelect[] = "Scenes/StageSelect";
inline constexpr char LevelSelect[] = "Scenes/LevelSelect";

// A level's scene: "Scenes/Levels/Level" followed by its number in decimal.
inline std::string Level(int level) { return "Scenes/Levels/Level" + std::to_string(level); }

}  // namespace SceneNames
