// A replay file through the real reader, then its first frames delivered to the input of a
// headless engine with a small scene.
#include "fuzz/fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/replay/replay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace {

// Frames delivered from each replay: enough to reach its swipes and clicks, few enough to stay fast.
constexpr long FramesDelivered = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& engine = fuzz::HeadlessEngine("Scenes/Tests/Replay", "ResetButton");
  std::string error;
  auto replay = engine::ReplayInputSource::Parse(fuzz::Text(data, size), "fuzzed.json", engine, error);
  fuzz::Require(replay || error.find("fuzzed.json") != std::string::npos, "the error names the file: " + error);
  if (!replay) return 0;
  fuzz::DeliverFrames(*replay, engine, std::min(replay->LastFrame(), FramesDelivered));
  replay->Failed(error);
  return 0;
}
