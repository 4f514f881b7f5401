#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers every game component by its class name, for the scene files.
void RegisterGameComponents(engine::ComponentRegistry& registry);
