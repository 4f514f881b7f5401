#include "app/level_check.h"

#include "app/game_components.h"
#include "app/level_run.h"
#include "level/camera_behaviour.h"
#include "platform/input/replay.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/stand_in/stand_in_components.h"
#include "platform/system/backend.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <regex>

std::string AssetProblem::Line() const {
  return Path.empty() ? File + ": " + Message : File + ": " + Path + ": " + Message;
}

namespace {

using nlohmann::json;

// An engine error reads "FILE: PATH: MESSAGE" or "FILE: MESSAGE"; the JSON path begins with '/'.
AssetProblem FromEngineError(const std::string& fallbackFile, const std::string& error) {
  AssetProblem problem{fallbackFile, "", error};
  size_t colon = error.find(": ");
  if (colon == std::string::npos) return problem;
  problem.File = error.substr(0, colon);
  std::string rest = error.substr(colon + 2);
  if (!rest.empty() && rest[0] == '/') {
    size_t next = rest.find(": ");
    if (next != std::string::npos) {
      problem.Path = rest.substr(0, next);
      rest = rest.substr(next + 2);
    }
  }
  problem.Message = rest;
  return problem;
}

// A headless engine with the game's components, for loading files without playing them.
class CheckEngine {
 public:
  explicit CheckEngine(const std::filesystem::path& assets) : _engine(Settings(assets)) {
    engine::RegisterStandInComponents(_engine.Registry());
    RegisterGameComponents(_engine.Registry());
    _engine.SetBackend(&_backend);
    _backend.Attach(_engine);
  }
  ~CheckEngine() {
    _engine.SetBackend(nullptr);
    engine::PhysicsWorld::ResetGravity();
  }
  engine::Engine& Engine() { return _engine; }

 private:
  static engine::EngineSettings Settings(const std::filesystem::path& assets) {
    engine::EngineSettings settings;
    settings.Assets = assets;
    settings.SimulatedFrameSeconds = 1.0 / 60.0;
    return settings;
  }
  engine::Engine _engine;
  engine::HeadlessBackend _backend;
};

std::string SceneNameOf(const std::filesystem::path& scenesRoot, const std::filesystem::path& file) {
  std::filesystem::path relative = std::filesystem::relative(file, scenesRoot);
  relative.replace_extension();
  return "Scenes/" + relative.generic_string();
}

// The JSON path of the top-level object that carries the level controller, for messages.
std::string ControllerPath(const std::filesystem::path& file) {
  std::string text;
  if (!ReadTextFile(file, text)) return "";
  json document = json::parse(text, nullptr, false);
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) return "";
  const json& objects = document["objects"];
  for (size_t i = 0; i < objects.size(); ++i) {
    const json& object = objects[i];
    bool placed = object.is_object() && object.value("prefab", "") == "LevelCamera";
    bool own = object.is_object() && object.contains("components") && object["components"].is_object() &&
               object["components"].contains("CameraBehaviour");
    if (placed || own) return "/objects/" + std::to_string(i) + "/components/CameraBehaviour";
  }
  return "";
}

void CheckLevelScene(const std::filesystem::path& assets, const std::filesystem::path& file, int level,
                     engine::Scene& scene, std::vector<AssetProblem>& problems) {
  // The rules of the controller's own (one controller, its ball, goal, panel and HUD) refused
  // the load already, as they do in the game: what is left is the file's place in the game.
  const CameraBehaviour* controller = scene.FindFirst<CameraBehaviour>(true);
  if (!controller) {
    problems.push_back({file.string(), "/objects", "a level needs its level controller (CameraBehaviour)"});
    return;
  }
  if (controller->Level != level) {
    std::string base = ControllerPath(file);
    problems.push_back({file.string(), base.empty() ? "" : base + "/Level",
                        "is " + std::to_string(controller->Level) + ", the file is level " + std::to_string(level)});
  }

  std::filesystem::path replayPath = ReferenceReplayPath(assets, level);
  std::string replay;
  if (!ReadTextFile(replayPath, replay)) {
    problems.push_back({replayPath.string(), "", "missing: every level needs its reference solution"});
    return;
  }
  CheckEngine replayEngine(assets);
  std::string error;
  if (!engine::ReplayInputSource::Parse(replay, replayPath.string(), replayEngine.Engine(), error)) {
    problems.push_back(FromEngineError(replayPath.string(), error));
  }
}

void CheckScenes(const std::filesystem::path& assets, std::vector<AssetProblem>& problems) {
  std::filesystem::path root = assets / "scenes";
  std::vector<std::filesystem::path> files;
  for (auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  const std::regex levelName("Scenes/Levels/Level([0-9]+)");
  for (const auto& file : files) {
    std::string sceneName = SceneNameOf(root, file);
    CheckEngine check(assets);
    std::string error;
    if (!check.Engine().LoadSceneNow(sceneName, error)) {
      problems.push_back(FromEngineError(file.string(), error));
      continue;
    }
    std::smatch match;
    if (std::regex_match(sceneName, match, levelName)) {
      CheckLevelScene(assets, file, std::stoi(match[1]), *check.Engine().CurrentScene(), problems);
    }
  }
}

// Prefabs refer to each other's objects by name (the camera to "Ball", "HudCanvas"...), so each is
// loaded in one scene beside all the others; a bad one is reported and left out of the next try.
void CheckPrefabs(const std::filesystem::path& assets, std::vector<AssetProblem>& problems) {
  std::vector<std::string> names;
  for (auto& entry : std::filesystem::directory_iterator(assets / "prefabs")) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  while (!names.empty()) {
    json document = {{"objects", json::array()}};
    for (const auto& name : names) document["objects"].push_back({{"prefab", name}});
    CheckEngine check(assets);
    std::string error;
    if (check.Engine().LoadSceneFromJson("Scenes/Tests/EveryPrefab", document, error)) return;
    AssetProblem problem = FromEngineError("", error);
    auto bad = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
      return problem.File == (assets / "prefabs" / (name + ".json")).string();
    });
    if (bad == names.end()) {
      // Not one prefab's own file: the error names the scene that placed them; report it whole.
      problems.push_back({(assets / "prefabs").string(), "", error});
      return;
    }
    problems.push_back(problem);
    names.erase(bad);
  }
}

}  // namespace

std::vector<AssetProblem> CheckAssets(const std::filesystem::path& assets) {
  std::vector<AssetProblem> problems;
  CheckPrefabs(assets, problems);
  CheckScenes(assets, problems);
  return problems;
}

int RunCheckCommand(const std::filesystem::path& assets) {
  std::vector<AssetProblem> problems = CheckAssets(assets);
  for (const auto& problem : problems) std::printf("%s\n", problem.Line().c_str());
  if (!problems.empty()) {
    std::printf("%zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 2;
  }
  std::printf("every scene and prefab checks out\n");
  return 0;
}
