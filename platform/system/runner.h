#pragma once
#include "platform/system/game_services_stand_in.h"

#include <functional>
#include <vector>

namespace engine {

class ComponentRegistry;

// What the runner needs to know of the game it runs.
struct GameDescription {
  std::function<void(ComponentRegistry&)> RegisterComponents;
  // The leaderboards the local game-services stand-in keeps and lists.
  std::vector<GameServicesStandIn::Leaderboard> Leaderboards;
  // Asked at every sound: false keeps the game silent (the player's sound setting).
  std::function<bool()> SoundOn;
};

// The game binary's whole run: the command line, the engine with the game's components, the
// window or headless backend, the loop, and the figures at exit. Status 0 on success, 2 on bad
// arguments or bad files.
int RunFromCommandLine(int argc, const char* const* argv, const GameDescription& game);

}  // namespace engine
