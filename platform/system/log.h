#pragma once
#include <string>

namespace engine {

// Debug and error lines to stderr, mirrored into the trace.
class Log {
 public:
  static void Debug(const std::string& text);
  static void Error(const std::string& text);
  // Debug lines are quiet unless asked for; errors always print.
  static void SetDebugToStderr(bool on);
};

}  // namespace engine
