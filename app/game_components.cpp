#include "app/game_components.h"

#include "platform/scene/component_registry.h"

void RegisterGameComponents(engine::ComponentRegistry&) {}
