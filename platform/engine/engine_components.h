#pragma once

namespace engine {

class ComponentRegistry;

// Every engine component: those of the physics, render, UI and audio layers, the engine's own
// preferences notice and the sandbox's behaviours. Each Engine registers them when it is built;
// the game registers its own at start-up.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
