/*
 * Enters the three overlay components in the registry it is given, one entry per type, and keeps
 * no state itself.
 */
#include "overlays/overlay_components.h"

#include "overlays/game_over_behaviour.h"
#include "overlays/stage_unlocked_behaviour.h"
#include "overlays/tutorial_behaviour.h"
#include "platform/scene/component_registry.h"

void RegisterOverlayComponents(engine::ComponentRegistry& registry) {
  registry.Register<GameOverBehaviour>();
  registry.Register<TutorialBehaviour>();
  registry.Register<StageUnlockedBehaviour>();
}
