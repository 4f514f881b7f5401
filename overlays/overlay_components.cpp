#include "overlays/overlay_components.h"

#include "platform/scene/component_registry.h"

void RegisterOverlayComponents(engine::ComponentRegistry& /*registry*/) {}
