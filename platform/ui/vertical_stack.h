#pragma once
#include "platform/scene/component.h"

namespace engine {

// Lays out its object's active children top to bottom in child order, each at its own height
// (SizeDelta.y, children anchored at a point), Spacing apart, inside the paddings; inactive
// children take no room. With FitHeight the element's own height becomes what the children need,
// so a panel whose rows come and go never shows an empty row or an empty band. Horizontal
// placement is the children's own. Reference pixels throughout.
//
// Arranged at start and in every frame tick; code that shows or hides rows calls Arrange at once,
// so the frame drawn next is already laid out.
class VerticalStack : public Component {
 public:
  float Spacing = 20.0f;
  float PaddingTop = 0.0f;
  float PaddingBottom = 0.0f;
  bool FitHeight = true;

  void Reflect(FieldBinder& f) override;
  void Start() override;
  void FrameTick() override;

  void Arrange();
  // The height the active children need with spacing and paddings.
  float ContentHeight() const;
};

}  // namespace engine
