#include "platform/ui/ui_draw_list.h"

namespace engine {

std::vector<UiDrawCommand> CollectUiDrawCommands(Scene&, const CanvasMetrics&) { return {}; }

}  // namespace engine
