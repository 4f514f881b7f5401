/*
 * Fills a registry with the engine's components, some directly by type and the rendering, UI and
 * audio sets through their own functions.
 */
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/sandbox_components.h"
#include "platform/ui/preferences_notice.h"

namespace engine {

// Call once per registry: a second call throws std::logic_error at RigidBody, whose name is taken.
void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Register<RigidBody>();
  registry.Register<BoxCollider>();
  registry.Register<SphereCollider>();
  registry.Register<CapsuleCollider>();
  registry.Register<CylinderCollider>();
  registry.Register<SandboxMover>();
  registry.Register<SandboxTriggerLog>();
  registry.Register<PreferencesNotice>();
  RegisterRenderComponents(registry);
  RegisterUiComponents(registry);
  RegisterAudioComponents(registry);
}

}  // namespace engine
