#include "platform/scene/component_registry.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry&) {}

}  // namespace engine
