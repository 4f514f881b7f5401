#pragma once
#include "platform/input/input.h"

#include <utility>
#include <vector>

namespace engine {
class Engine;
}
struct BestRun;

// Watching a level's kept best run. The level's scene is loaded afresh and plays the run from
// what it started from (gravity, the first-drag state) with the run's own frames: each frame is
// given its kept length and its kept pointer events, the player's input switched off, so the
// level earns the result the run earned and the result panel shows it. From there, or when the
// run's frames are spent or the scene is left, the player plays again as before.
class RunWatch final : public engine::InputSource {
 public:
  // Loads `run`'s level at the end of this frame and plays the run from the next frame on.
  static void Begin(engine::Engine& engine, BestRun run);
  // The level scene that starts in the watched run's first frame, on its level, claims the watch
  // (true) for its controller (any address standing for it: its BestRunKeeper's); any other is
  // played by the player.
  static bool Claim(const void* controller, int level);
  // The watch of `controller` is over: the engine takes the player's frames and input again and
  // the first-drag state is as it was before the watch. Nothing for a controller that has none.
  static void End(const void* controller);
  static bool IsWatching() { return Current()._engine != nullptr; }
  // Drops a watch without a word to its engine, which may be gone (a process-state reset).
  static void Forget() { Current() = RunWatch(); }

  void Deliver(long frame, engine::Input& input) override;

 private:
  static RunWatch& Current();
  void Stop();

  engine::Engine* _engine = nullptr;
  int _level = 0;
  std::vector<std::pair<long, engine::PointerInput>> _events;  // by the run's frame, from 1
  size_t _nextEvent = 0;
  long _firstFrame = 0;  // the engine's frame count in the run's first frame
  const void* _controller = nullptr;
  bool _firstDragBefore = false;
};
