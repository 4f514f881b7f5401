/*
 * Hands the concrete physics component types to the caller's registry, keeping no state here.
 */
#include "platform/physics/physics_components.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component_registry.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Register<RigidBody>();
  // Collider itself is abstract, since MakeShape is pure virtual, so only its concrete shapes can
  // be instantiated.
  registry.Register<BoxCollider>();
  registry.Register<SphereCollider>();
  registry.Register<CapsuleCollider>();
  registry.Register<CylinderCollider>();
}

}  // namespace engine
