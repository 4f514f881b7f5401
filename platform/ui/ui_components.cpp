/*
 * Fills the given registry with the UI component types and keeps no state, so each registry needs
 * its own call. A type added here needs its header included too, since Register takes the class
 * itself.
 */
#include "platform/ui/ui_components.h"

#include "platform/scene/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/landscape_layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/vertical_stack.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry) {
  registry.Register<Canvas>();
  registry.Register<RectTransform>();
  registry.Register<Image>();
  registry.Register<Text>();
  registry.Register<Button>();
  registry.Register<Toggle>();
  registry.Register<LandscapeLayout>();
  registry.Register<VerticalStack>();
}

}  // namespace engine
