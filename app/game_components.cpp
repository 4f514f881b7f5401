/*
 * Passes one registry to the level, actor, overlay and menu registrations in turn, so callers need
 * a single call.
 */
#include "app/game_components.h"

#include "actors/actor_components.h"
#include "level/level_components.h"
#include "menus/menu_components.h"
#include "overlays/overlay_components.h"

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  RegisterLevelComponents(registry);
  RegisterActorComponents(registry);
  RegisterOverlayComponents(registry);
  RegisterMenuComponents(registry);
}
