/*
 * Declares the registration of the overlay components, needing only the registry's name.
 */
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterOverlayComponents(engine::ComponentRegistry& registry);
