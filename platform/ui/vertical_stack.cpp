#include "platform/ui/vertical_stack.h"

#include "platform/scene/field_binder.h"
#include "platform/scene/frame_context.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"

namespace engine {
namespace {

// Children anchored at a point take part; stretched ones keep their own place.
RectTransform* StackedRect(const SceneObject& child) {
  if (!child.ActiveSelf()) return nullptr;
  auto* rect = child.GetComponent<RectTransform>();
  if (!rect || rect->AnchorMin.y != rect->AnchorMax.y) return nullptr;
  return rect;
}

}  // namespace

void VerticalStack::Reflect(FieldBinder& f) {
  f.Field("Spacing", Spacing);
  f.Field("PaddingTop", PaddingTop);
  f.Field("PaddingBottom", PaddingBottom);
  f.Field("FitHeight", FitHeight);
}

void VerticalStack::Start() { Arrange(); }

void VerticalStack::FrameTick() { Arrange(); }

float VerticalStack::ContentHeight() const {
  float height = PaddingTop + PaddingBottom;
  int rows = 0;
  for (const auto& child : Object().Children()) {
    if (RectTransform* rect = StackedRect(*child)) {
      height += rect->SizeDelta.y;
      ++rows;
    }
  }
  if (rows > 1) height += Spacing * static_cast<float>(rows - 1);
  return height;
}

void VerticalStack::Arrange() {
  auto* own = Object().GetComponent<RectTransform>();
  if (!own) return;
  if (FitHeight) own->SizeDelta.y = ContentHeight();
  // The own height as the children lay out against it (a stretched element adds its anchors' span).
  float height = own->SizeDelta.y;
  if (own->AnchorMin.y != own->AnchorMax.y) height = FrameOf(Object(), Frame().Canvas().CanvasSize).Local.Size().y;
  float top = height - PaddingTop;  // from the element's bottom edge
  for (const auto& child : Object().Children()) {
    RectTransform* rect = StackedRect(*child);
    if (!rect) continue;
    float rowHeight = rect->SizeDelta.y;
    // The child's bottom edge sits at anchor.y * height + position.y - pivot.y * rowHeight.
    float bottom = top - rowHeight;
    rect->AnchoredPosition.y = bottom + rect->Pivot.y * rowHeight - rect->AnchorMin.y * height;
    top = bottom - Spacing;
  }
}

}  // namespace engine
