#include "level/level_components.h"

#include "platform/scene/component_registry.h"

void RegisterLevelComponents(engine::ComponentRegistry& /*registry*/) {}
