/*
 * Turns events into JSON lines stamped with the current frame and step, and sends them to a file,
 * to a list in memory, or to both. The calls share one state built on first use; with neither
 * target on, Emit does nothing. Resetting the process state replaces it whole.
 */
#include "platform/system/trace.h"

#include "platform/system/process_state.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <memory>

namespace engine {
namespace {

struct TraceState {
  std::unique_ptr<std::ofstream> file;
  bool capture = false;
  std::vector<nlohmann::json> lines;
  long frame = 0;
  long step = 0;
  std::vector<std::string> bodies;
};

TraceState& State() {
  static TraceState state;
  return state;
}

// Replacing the state destroys an open stream, which closes the file, and drops captured lines,
// counters and body names.
[[maybe_unused]] const bool Registered = ProcessState::Register("trace", [] { State() = TraceState{}; });

}  // namespace

bool Trace::OpenFile(const std::string& path) {
  // The new file must open before it replaces the old one, so a failed call leaves the current
  // target in place.
  auto file = std::make_unique<std::ofstream>(path, std::ios::trunc);
  if (!*file) return false;
  State().file = std::move(file);
  return true;
}

bool Trace::Close() {
  auto& file = State().file;
  if (!file) return true;
  file->close();  // flushes first; a failed write of any line leaves the stream failed
  bool written = !file->fail();
  file.reset();
  return written;
}

void Trace::Flush() {
  if (State().file) State().file->flush();
}

void Trace::Capture(bool on) { State().capture = on; }

const std::vector<nlohmann::json>& Trace::Lines() { return State().lines; }

void Trace::ClearCaptured() { State().lines.clear(); }

void Trace::SetCounters(long frame, long step) {
  State().frame = frame;
  State().step = step;
}

void Trace::TraceBodies(std::vector<std::string> objectNames) { State().bodies = std::move(objectNames); }

bool Trace::TracesAnyBody() { return !State().bodies.empty() && Enabled(); }

bool Trace::TracesBody(const std::string& objectName) {
  const auto& bodies = State().bodies;
  return std::find(bodies.begin(), bodies.end(), objectName) != bodies.end();
}

bool Trace::Enabled() { return State().file || State().capture; }

void Trace::Emit(const std::string& event) { Emit(event, nlohmann::json::object()); }

void Trace::Emit(const std::string& event, nlohmann::json fields) {
  auto& state = State();
  if (!state.file && !state.capture) return;
  nlohmann::json line = {{"frame", state.frame}, {"step", state.step}, {"event", event}};
  // Copied after the three standard fields, so a field named "step" would replace the counter in
  // that line.
  for (auto& [key, value] : fields.items()) line[key] = value;
  // Text from outside (a player's name, a broken file's bytes quoted in a log line) may be no
  // UTF-8: such bytes become U+FFFD rather than ending the game.
  if (state.file) *state.file << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Comes last because the move empties line, which the file branch still needs.
  if (state.capture) state.lines.push_back(std::move(line));
}

}  // namespace engine
