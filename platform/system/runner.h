#pragma once
#include <functional>

namespace engine {

class ComponentRegistry;

// The game binary's whole run: the command line, the engine with the game's components, the
// window or headless backend, the loop, and the figures at exit. Status 0 on success, 2 on bad
// arguments or bad files.
int RunFromCommandLine(int argc, const char* const* argv,
                       const std::function<void(ComponentRegistry&)>& registerGameComponents);

}  // namespace engine
