#include "menus/menu_components.h"

#include "platform/scene/component_registry.h"

void RegisterMenuComponents(engine::ComponentRegistry& /*registry*/) {}
