#include "actors/actor_components.h"

#include "platform/scene/component_registry.h"

void RegisterActorComponents(engine::ComponentRegistry& /*registry*/) {}
