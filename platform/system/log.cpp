/*
 * Writes messages to stderr and then to the trace as "log" events with a level. Debug text is
 * printed only while a process-wide switch is on, but is traced either way; a process reset turns
 * the switch off.
 */
#include "platform/system/log.h"

#include "platform/system/process_state.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace engine {
namespace {
bool& DebugToStderr() {
  static bool on = false;
  return on;
}
[[maybe_unused]] const bool Registered = ProcessState::Register("log", [] { DebugToStderr() = false; });
}  // namespace

void Log::Debug(const std::string& text) {
  if (DebugToStderr()) std::fprintf(stderr, "debug: %s\n", text.c_str());
  Trace::Emit("log", {{"level", "debug"}, {"text", text}});
}

void Log::Info(const std::string& text) {
  // The text is an argument, not the format, so a "%" in it prints as it stands.
  std::fprintf(stderr, "%s\n", text.c_str());
  Trace::Emit("log", {{"level", "info"}, {"text", text}});
}

void Log::Error(const std::string& text) {
  std::fprintf(stderr, "error: %s\n", text.c_str());
  Trace::Emit("log", {{"level", "error"}, {"text", text}});
}

void Log::SetDebugToStderr(bool on) { DebugToStderr() = on; }

}  // namespace engine
