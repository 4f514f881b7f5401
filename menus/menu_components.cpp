#include "menus/menu_components.h"

#include "menus/scene_loader_behaviour.h"
#include "platform/scene/component_registry.h"

void RegisterMenuComponents(engine::ComponentRegistry& registry) { registry.Register<SceneLoaderBehaviour>(); }
