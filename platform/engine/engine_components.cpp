/*
 * Fills the given registry by calling the registration function of each layer in turn, and
 * registers here, one by one, the types that the included sandbox and notice headers supply.
 */
#include "platform/engine/engine_components.h"

#include "platform/audio/audio_components.h"
#include "platform/engine/preferences_notice.h"
#include "platform/engine/sandbox_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/ui_components.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
  RegisterPhysicsComponents(registry);
  registry.Register<SandboxMover>();
  registry.Register<SandboxTriggerLog>();
  registry.Register<PreferencesNotice>();
  RegisterRenderComponents(registry);
  RegisterUiComponents(registry);
  RegisterAudioComponents(registry);
}

}  // namespace engine
