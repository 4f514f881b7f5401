#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace engine {

// One JSON object a line for what the platform is asked to do: scene starts, log lines, gravity,
// preferences, URLs, sounds, services... Each line carries the frame and physics-step counters.
// Tests read it back through Lines(); the CLI writes it to a file with --trace.
class Trace {
 public:
  static bool OpenFile(const std::string& path);
  // Flushes and closes the file; false when any line could not be written (a full disk).
  static bool Close();
  // Pushes the lines written so far to the file (a browser test reads it while the game runs).
  static void Flush();
  // Keep every line in memory as well (tests).
  static void Capture(bool on);
  static const std::vector<nlohmann::json>& Lines();
  static void ClearCaptured();

  static void SetCounters(long frame, long step);
  // Objects whose rigid bodies get a "body" line after every physics step (--trace-bodies).
  static void TraceBodies(std::vector<std::string> objectNames);
  static bool TracesAnyBody();
  static bool TracesBody(const std::string& objectName);
  static bool Enabled();
  // Adds "frame", "step" and "event" to fields (an object) and writes the line.
  static void Emit(const std::string& event);
  static void Emit(const std::string& event, nlohmann::json fields);
};

}  // namespace engine
