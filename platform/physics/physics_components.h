#pragma once

namespace engine {

class ComponentRegistry;

// Registers the physics layer's components (the rigid body and its colliders) under their class names; the engine calls
// it for every engine it builds.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
