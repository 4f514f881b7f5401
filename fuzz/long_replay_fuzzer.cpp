// Long replays through the real reader: one event (or a few) from the input, repeated into an
// array of up to a few hundred thousand events, sometimes past the file cap. Reading stays linear
// (libFuzzer's time-out catches a quadratic reader), and the answer is a replay within the
// reader's limits or an error naming the file.
//
// The input: two bytes of repeat count (up to 65,535), then the text repeated, comma-joined,
// inside {"events": [...]}; a count of 0 writes the input's text as the whole file. An event of
// 128 bytes or more repeated 65,535 times passes the file cap; 101 swipes of 10,000 frames pass
// the cap on input actions.
#include "fuzz/fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/replay/replay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace {

// The reader's own caps (platform/input/replay.cpp): a file past them must be refused.
constexpr size_t FileCap = 8u << 20;
constexpr long FrameCap = 10'000'000;
// Past the file cap by half, so that both sides of it are reached; the text is built in memory.
constexpr size_t LongestText = FileCap + FileCap / 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  engine::Engine& engine = fuzz::HeadlessEngine("Scenes/Tests/Replay", "ResetButton");
  size_t repeats = static_cast<size_t>(data[0]) << 8 | data[1];
  std::string event = fuzz::Text(data + 2, size - 2);
  std::string text;
  if (repeats == 0 || event.empty()) {
    text = event;
  } else {
    repeats = std::min(repeats, LongestText / (event.size() + 1));
    text.reserve(repeats * (event.size() + 1) + 16);
    text = "{\"events\": [";
    for (size_t i = 0; i < repeats; ++i) {
      if (i) text += ',';
      text += event;
    }
    text += "]}";
  }
  // Through the file when it is past the cap, so that the cap itself is what refuses it.
  std::string error;
  std::unique_ptr<engine::ReplayInputSource> replay;
  if (text.size() > FileCap) {
    auto file = fuzz::Scratch() / "long.json";
    fuzz::WriteFile(file, text);
    replay = engine::ReplayInputSource::Load(file.string(), engine, error);
    fuzz::Require(!replay, "a file past the cap is refused");
    fuzz::Require(error.find("long.json") != std::string::npos, "the error names the file: " + error);
    return 0;
  }
  replay = engine::ReplayInputSource::Parse(text, "long.json", engine, error);
  fuzz::Require(replay || error.find("long.json") != std::string::npos, "the error names the file: " + error);
  if (!replay) return 0;
  fuzz::Require(replay->LastFrame() >= 0 && replay->LastFrame() <= FrameCap + 10'000, "frames stay within the cap");
  fuzz::DeliverFrames(*replay, engine, std::min(replay->LastFrame(), 50L));
  return 0;
}
