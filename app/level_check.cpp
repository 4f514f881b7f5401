#include "app/level_check.h"

#include "app/game_components.h"
#include "app/level_run.h"
#include "core/scene_names.h"
#include "level/camera_behaviour.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/replay/replay.h"
#include "platform/runtime/platform_services.h"
#include "platform/scene/scene.h"
#include "platform/system/backend.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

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
    engine::RegisterPlatformComponents(_engine.Registry());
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
  for (const auto& file : files) {
    std::string sceneName = SceneNameOf(root, file);
    CheckEngine check(assets);
    std::string error;
    if (!check.Engine().LoadSceneNow(sceneName, error)) {
      problems.push_back(FromEngineError(file.string(), error));
      continue;
    }
    if (auto level = SceneNames::LevelOf(sceneName)) {
      CheckLevelScene(assets, file, *level, *check.Engine().CurrentScene(), problems);
    }
  }
}

// The check's own scene places prefab K at /objects/K. A problem met in a prefab says what placed
// it; returns which of the placements it came through and takes that placement (a line of the
// check's making, not of a file) out of the message.
std::optional<size_t> ThroughPlacement(const std::string& sceneName, std::string& message) {
  const std::string marker = " at " + sceneName + ": /objects/";
  size_t at = message.rfind(marker);
  if (at == std::string::npos) return std::nullopt;
  size_t index = std::strtoul(message.c_str() + at + marker.size(), nullptr, 10);
  size_t direct = message.rfind(" (placed by ", at);
  size_t viaPrefab = message.rfind("; scene object ", at);
  if (viaPrefab != std::string::npos && (direct == std::string::npos || viaPrefab > direct)) {
    message = message.substr(0, viaPrefab) + ")";
  } else if (direct != std::string::npos) {
    message = message.substr(0, direct);
  }
  return index;
}

// The names of a prefab file's objects, its own and its children's, as far as the file reads.
void AddObjectNames(const std::filesystem::path& file, std::set<std::string>& names) {
  std::string text;
  if (!ReadTextFile(file, text)) return;
  std::vector<json> open = {json::parse(text, nullptr, false)};
  while (!open.empty()) {
    json object = std::move(open.back());
    open.pop_back();
    if (!object.is_object()) continue;
    if (object.contains("name") && object["name"].is_string()) names.insert(object["name"].get<std::string>());
    if (object.contains("children") && object["children"].is_array()) {
      for (json& child : object["children"]) open.push_back(std::move(child));
    }
  }
}

// Prefabs refer to each other's objects by name (the camera to "Ball", "HudCanvas"...), so each is
// loaded in one scene beside all the others; a bad one is reported and left out of the next try,
// with the prefab that placed it when the fault lies in a prefab placed by another.
void CheckPrefabs(const std::filesystem::path& assets, std::vector<AssetProblem>& problems) {
  const std::string sceneName = "Scenes/Tests/EveryPrefab";
  std::vector<std::string> names;
  for (auto& entry : std::filesystem::directory_iterator(assets / "prefabs")) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  std::set<std::string> leftOut;  // names of the objects in the prefabs left out
  while (!names.empty()) {
    json document = {{"objects", json::array()}};
    for (const auto& name : names) document["objects"].push_back({{"prefab", name}});
    CheckEngine check(assets);
    std::string error;
    if (check.Engine().LoadSceneFromJson(sceneName, document, error)) return;
    AssetProblem problem = FromEngineError("", error);
    std::optional<size_t> placement = ThroughPlacement(sceneName, problem.Message);
    std::vector<std::string> bad;
    if (placement && *placement < names.size()) bad.push_back(names[*placement]);
    for (const auto& name : names) {
      if (problem.File == (assets / "prefabs" / (name + ".json")).string()) bad.push_back(name);
    }
    if (bad.empty()) {
      // Not one prefab's own file: the error names the scene that placed them; report it whole.
      problems.push_back({(assets / "prefabs").string(), "", error});
      return;
    }
    // A prefab left out takes its objects along: a reference to one of them is no fault of its own.
    bool missesLeftOut = std::any_of(leftOut.begin(), leftOut.end(), [&](const std::string& object) {
      return problem.Message == "no object named \"" + object + "\"";
    });
    if (!missesLeftOut) problems.push_back(problem);
    for (const auto& name : bad) {
      names.erase(std::remove(names.begin(), names.end(), name), names.end());
      AddObjectNames(assets / "prefabs" / (name + ".json"), leftOut);
    }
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
