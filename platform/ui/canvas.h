#pragma once
#include "platform/scene/component.h"

namespace engine {

// The root of a UI tree: its object's children with a RectTransform are laid out on the canvas
// and drawn over the 3D view. Canvases draw in ascending SortOrder (then scene order); pointer
// events go to the topmost element, so a higher SortOrder is hit first.
class Canvas : public Component {
 public:
  int SortOrder = 0;
  void Reflect(FieldBinder& f) override;
};

}  // namespace engine
