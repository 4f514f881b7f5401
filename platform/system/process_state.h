#pragma once
#include <string>
#include <vector>

namespace engine {

// The values the process keeps beyond any scene, and the one way back to how it started.
//
// Each process-wide value registers itself here from the file that holds it, under a name, with
// the function that puts it back as it was at start-up. Today they are:
//   "ads"            the ads SDK: none, never started
//   "ads-stand-in"   the ads stand-in's screen count and next house message
//   "application"    the quit request and the target frame rate
//   "clock"          the local clock: real time
//   "game-services"  the game-services platform: none, signed out
//   "gravity"        the physics worlds' gravity, (0, -9.81, 0); it survives scene changes
//   "log"            whether debug lines print
//   "main-thread"    the queue of platform completions: empty
//   "preferences"    the store Preferences reads and writes: an empty one in memory
//   "trace"          no file, no capture, counters at 0
//   "web-back"       in the browser build, the back presses the page passed on: none
// and the game's own (its `Game` values) registered the same way from the game's side, since the
// engine knows nothing of them. A new value costs one registration beside it.
//
// While it runs, an Engine points the preferences and the clock at its own.
class ProcessState {
 public:
  using RestoreFunction = void (*)();

  // Returns true, so that a file can register in a namespace-scope initialiser. A name taken
  // already is refused (false): two values would answer to it.
  static bool Register(const char* name, RestoreFunction restore);
  // Every registered value as at start-up. Each stands alone, so the order does not matter.
  static void Reset();
  // The registered names, sorted.
  static std::vector<std::string> Names();
};

}  // namespace engine
