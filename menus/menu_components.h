/*
 * Declares the function that registers the menu components with a registry.
 */
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterMenuComponents(engine::ComponentRegistry& registry);
