/*
 * Turns a vibration request into a trace line in every build, and into a browser call as well in
 * the Emscripten build.
 */
#include "platform/system/haptics.h"

#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// EM_ASM blocks name their arguments $0, $1.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"
#endif

namespace engine {

void Haptics::Pulse(int milliseconds) {
  // Zero and negative lengths are not traced either.
  if (milliseconds <= 0) return;
  Trace::Emit("haptic", {{"ms", milliseconds}});
#ifdef __EMSCRIPTEN__
  EM_ASM(
      {
        if (navigator.vibrate) navigator.vibrate($0);
      },
      milliseconds);
#endif
}

}  // namespace engine
