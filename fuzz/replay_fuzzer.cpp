// A replay file through the real reader, then its first frames delivered to the input of a
// headless engine with a small scene.
#include "fuzz/fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/replay/replay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace {

engine::Engine& TheEngine() {
  // Never destroyed: it outlives the process-wide values it uses (exit order is not ours).
  static engine::Engine* engine = [] {
    engine::EngineSettings settings;
    settings.SimulatedFrameSeconds = 1.0 / 60;
    auto* made = new engine::Engine(settings);
    std::string error;
    nlohmann::json scene = {{"objects", nlohmann::json::array({{{"name", "ResetButton"}}})}};
    made->LoadSceneFromJson("Scenes/Tests/Replay", scene, error);
    return made;
  }();
  return *engine;
}

// Frames delivered from each replay: enough to reach its swipes and clicks, few enough to stay fast.
constexpr long FramesDelivered = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& engine = TheEngine();
  std::string error;
  auto replay = engine::ReplayInputSource::Parse(fuzz::Text(data, size), "fuzzed.json", engine, error);
  fuzz::Require(replay || error.find("fuzzed.json") != std::string::npos, "the error names the file: " + error);
  if (!replay) return 0;
  engine::Input& input = engine.GetInput();
  long last = std::min(replay->LastFrame(), FramesDelivered);
  for (long frame = 1; frame <= last; ++frame) {
    input.BeginFrame();
    replay->Deliver(frame, input);
  }
  replay->Failed(error);
  return 0;
}
