#include "platform/ui/ui_event_system.h"

namespace engine {

void UiEventSystem::Process(Scene&, const Input&) {}

}  // namespace engine
