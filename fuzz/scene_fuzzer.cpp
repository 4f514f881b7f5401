// A scene file and one prefab it may place, through the real loader into a headless engine with
// every engine and game component registered.
//
// A scene the loader accepts then runs a few frames.
//
// Input: the scene's JSON, then optionally a NUL byte and the JSON of the prefab "Fuzzed"; the
// game's own prefabs are there as well (linked from assets/).
#include "app/game_components.h"
#include "fuzz/fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene.h"

#include <memory>

namespace {

std::filesystem::path Assets() {
  static const std::filesystem::path assets = [] {
    auto folder = fuzz::Scratch() / "assets";
    std::filesystem::create_directories(folder / "scenes");
    std::filesystem::create_directories(folder / "prefabs");
    for (auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "prefabs")) {
      std::filesystem::create_symlink(entry.path(), folder / "prefabs" / entry.path().filename());
    }
    return folder;
  }();
  return assets;
}

engine::Engine& TheEngine() {
  // Never destroyed: it outlives the process-wide values it uses (exit order is not ours).
  static engine::Engine* engine = [] {
    engine::EngineSettings settings;
    settings.Assets = Assets();
    settings.SimulatedFrameSeconds = 1.0 / 60;
    auto* made = new engine::Engine(settings);
    RegisterGameComponents(made->Registry());
    return made;
  }();
  return *engine;
}

// Frames each accepted scene runs: its start pass, a physics step or two and the first UI pass.
constexpr int FramesRun = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input = fuzz::Text(data, size);
  auto split = input.find('\0');
  std::string scene = input.substr(0, split);
  fuzz::WriteFile(Assets() / "scenes" / "Fuzzed.json", scene);
  if (split == std::string::npos) {
    std::filesystem::remove(Assets() / "prefabs" / "Fuzzed.json");
  } else {
    fuzz::WriteFile(Assets() / "prefabs" / "Fuzzed.json", input.substr(split + 1));
  }

  engine::Engine& engine = TheEngine();
  std::string error;
  bool loaded = engine.LoadSceneNow("Scenes/Fuzzed", error);
  fuzz::Require(loaded || !error.empty(), "a refused scene says why");
  fuzz::Require(loaded || error.find("Fuzzed.json") != std::string::npos, "the error names the file: " + error);
  // A fault is named in the file that holds it: the scene, or a prefab followed by what placed it.
  bool inScene = error.rfind((Assets() / "scenes" / "Fuzzed.json").string() + ": ", 0) == 0;
  bool inPrefab =
      error.rfind((Assets() / "prefabs").string() + "/", 0) == 0 && error.find(" (placed by ") != std::string::npos;
  fuzz::Require(loaded || inScene || inPrefab, "the error begins with the file that holds the fault: " + error);
  // A scene the loader accepts must also start and run: its components' Start and first ticks
  // rely on what the load checked.
  if (loaded) engine.RunFrames(FramesRun);
  return 0;
}
