#pragma once

namespace engine {

class ComponentRegistry;

// Registers the UI elements (canvas, rect transforms, images, texts, buttons, toggles, layouts) under their class
// names; the engine calls it for every engine it builds.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
