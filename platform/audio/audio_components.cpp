#include "platform/scene/component_registry.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry&) {}

}  // namespace engine
