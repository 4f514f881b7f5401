#pragma once
#include <functional>

namespace engine {

// Completion callbacks of platform services (sign-in, score posts, ad loads) are queued here and
// run by the engine on the main thread, between the physics steps and the frame tick of a later
// frame, so game handlers may change scene objects directly.
class MainThread {
 public:
  // Runs `callback` in the first frame whose local clock has passed `delaySeconds` from now,
  // and never in the frame that posts it.
  static void Post(double delaySeconds, std::function<void()> callback);
  // Runs every due callback, in posting order; callbacks posted meanwhile wait for a later pump.
  static void Pump();
  static void Clear();
  static bool HasPending();
  // Seconds of the local clock until the first callback comes due (0 when one is due already),
  // or a negative number when none waits.
  static double SecondsUntilNextDue();
};

}  // namespace engine
