#pragma once
#include <string>

namespace engine {

// Debug, info and error lines to stderr, mirrored into the trace.
class Log {
 public:
  static void Debug(const std::string& text);
  // What the person at the keyboard should know though nothing failed (no sound device...).
  static void Info(const std::string& text);
  static void Error(const std::string& text);
  // Debug lines are quiet unless asked for; info and errors always print.
  static void SetDebugToStderr(bool on);
};

}  // namespace engine
