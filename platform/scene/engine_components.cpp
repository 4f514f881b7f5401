#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/sandbox_components.h"
#include "platform/system/preferences_notice.h"
#include "platform/system/stand_in_leaderboard_screen.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
  registry.Register<RigidBody>("RigidBody");
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  registry.Register<CylinderCollider>("CylinderCollider");
  registry.Register<SandboxMover>("SandboxMover");
  registry.Register<SandboxTriggerLog>("SandboxTriggerLog");
  registry.Register<StandInLeaderboardScreen>("StandInLeaderboardScreen");
  registry.Register<PreferencesNotice>("PreferencesNotice");
  RegisterRenderComponents(registry);
  RegisterUiComponents(registry);
  RegisterAudioComponents(registry);
}

}  // namespace engine
