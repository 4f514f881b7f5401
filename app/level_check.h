#pragma once
#include <filesystem>
#include <string>
#include <vector>

// One problem of a scene or prefab file: "FILE: /objects/0/components/CameraBehaviour/TargetGravity: ...".
struct AssetProblem {
  std::string File;
  std::string Path;  // JSON path inside the file; empty for the file as a whole
  std::string Message;
  std::string Line() const;
};

// Every scene under assets/scenes must load (parse, known components and fields, references);
// every prefab must load placed beside the others; every level scene Levels/LevelN must hold a
// level controller numbered N with targets of at least 1, its ball, HUD, tutorial overlay,
// game-over panel and goal, gravity-tap sensors when it is a tutorial level, and a reference
// replay that parses.
std::vector<AssetProblem> CheckAssets(const std::filesystem::path& assets);

// Lists every problem; status 2 on any, 0 with a one-line summary otherwise.
int RunCheckCommand(const std::filesystem::path& assets);
