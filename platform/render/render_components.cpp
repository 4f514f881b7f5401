#include "platform/scene/component_registry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry&) {}

}  // namespace engine
