#pragma once

namespace engine {

class ComponentRegistry;

// The components of the platform stand-ins (the leaderboard screen), for the runner that installs
// the stand-ins; the engine alone does not know them.
void RegisterStandInComponents(ComponentRegistry& registry);

}  // namespace engine
