#pragma once

namespace engine {

class ComponentRegistry;

// Registers the render layer's components (cameras, lights, meshes, shadows, particles, animators) under their class
// names; the engine calls it for every engine it builds.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
