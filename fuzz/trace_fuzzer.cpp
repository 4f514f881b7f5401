// Text from outside reaches trace lines as it came: a preference value, an object's name, a broken
// file's bytes quoted in a log line. Whatever the bytes, the game goes on, the trace file gets one
// line for each event, every line reads back as JSON, and text that was UTF-8 reads back unchanged.
//
// The input is pieces split at NUL bytes: the first is the event name, the rest alternate keys and
// values; the whole input is also logged and asked for as a scene name.
#include "fuzz/fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene.h"
#include "platform/system/log.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

bool IsUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xe ? 3 : (byte >> 3) == 0x1e ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    unsigned long code = length == 1 ? byte : byte & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) return false;
      code = (code << 6) | (next & 0x3f);
    }
    bool shortest = length == 1 || (length == 2 && code >= 0x80) || (length == 3 && code >= 0x800) ||
                    (length == 4 && code >= 0x10000);
    if (!shortest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
    i += length;
  }
  return true;
}

std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == '\0') {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& engine = fuzz::HeadlessEngine("Scenes/Tests/Trace", "Kept");
  std::string text = fuzz::Text(data, size);
  std::vector<std::string> pieces = Pieces(text);
  auto file = fuzz::Scratch() / "trace.jsonl";
  fuzz::Require(engine::Trace::OpenFile(file.string()), "the trace file opens");

  json fields = json::object();
  // Keys begin with '_' so that none takes the place of "frame", "step", "event" or "list".
  for (size_t i = 1; i + 1 < pieces.size(); i += 2) fields["_" + pieces[i]] = pieces[i + 1];
  fields["list"] = pieces;
  engine::Trace::Emit(pieces[0], fields);
  engine::Log::Error(text);
  // An unknown scene is logged with its name quoted; the current scene stays.
  engine.LoadScene("Scenes/" + text);
  engine.RunFrame(1.0 / 60);
  fuzz::Require(engine.CurrentScene() && engine.CurrentScene()->Find("Kept"), "the scene stays");
  fuzz::Require(engine::Trace::Close(), "every line is written");

  std::ifstream in(file, std::ios::binary);
  std::vector<json> lines;
  for (std::string line; std::getline(in, line);) {
    json parsed = json::parse(line, nullptr, false);
    fuzz::Require(!parsed.is_discarded() && parsed.is_object(), "a trace line reads back as JSON: " + line);
    lines.push_back(std::move(parsed));
  }
  fuzz::Require(lines.size() >= 3, "one line an event, nothing lost or split");
  const json& first = lines[0];
  // Two keys may read the same once bad bytes are replaced; then the line holds the key twice.
  bool keysUtf8 = true;
  for (auto& [key, value] : fields.items()) keysUtf8 = keysUtf8 && IsUtf8(key);
  for (auto& [key, value] : fields.items()) {
    if (keysUtf8 && key != "list" && IsUtf8(value.get<std::string>())) {
      fuzz::Require(first.contains(key) && first[key] == value, "a UTF-8 field is kept as it came");
    }
  }
  if (IsUtf8(pieces[0])) fuzz::Require(first["event"] == pieces[0], "an event name in UTF-8 is kept");
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (IsUtf8(pieces[i])) fuzz::Require(first["list"][i] == pieces[i], "UTF-8 text is kept as it came");
  }
  if (IsUtf8(text)) fuzz::Require(lines[1]["text"] == text, "a UTF-8 log line is kept as it came");
  return 0;
}
