/*
 * Declares the call that registers the level's components with a registry.
 */
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterLevelComponents(engine::ComponentRegistry& registry);
