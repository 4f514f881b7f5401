/*
 * Supports fuzz runs with a scratch folder for each process, raw input turned into files or
 * strings, an invariant check that aborts, and one engine shared by the whole process. Replay
 * input is fed straight to that engine's input, frame by frame.
 */
#include "fuzz/fuzz_support.h"

#include "platform/engine/engine.h"
#include "platform/replay/replay.h"

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fuzz {

const std::filesystem::path& Scratch() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("quillmere-fuzz-" + std::to_string(::getpid()));
    // Process ids get reused, so a folder left by an earlier process is emptied first.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Scratch(), ignored);
    });
    return path;
  }();
  return folder;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Built from the size, so zero bytes inside the data are kept.
std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

void Require(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  // Aborting raises SIGABRT, which fuzzers commonly record as a crash.
  std::abort();
}

engine::Engine& HeadlessEngine(const std::string& sceneName, const std::string& objectName) {
  // Built once: only the first call's scene and object names take effect.
  static engine::Engine* engine = [&] {
    engine::EngineSettings settings;
    settings.SimulatedFrameSeconds = 1.0 / 60;
    auto* made = new engine::Engine(settings);
    std::string error;
    nlohmann::json scene = {{"objects", nlohmann::json::array({{{"name", objectName}}})}};
    made->LoadSceneFromJson(sceneName, scene, error);
    return made;
  }();
  return *engine;
}

void DeliverFrames(engine::ReplayInputSource& replay, engine::Engine& engine, long lastFrame) {
  engine::Input& input = engine.GetInput();
  for (long frame = 1; frame <= lastFrame; ++frame) {
    input.BeginFrame();
    replay.Deliver(frame, input);
  }
}

}  // namespace fuzz
