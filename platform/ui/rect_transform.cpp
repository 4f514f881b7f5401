#include "platform/ui/rect_transform.h"

#include "platform/scene/field_binder.h"
#include "platform/scene/frame_context.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_layout.h"

namespace engine {

void RectTransform::Reflect(FieldBinder& f) {
  f.Field("AnchorMin", AnchorMin);
  f.Field("AnchorMax", AnchorMax);
  f.Field("Pivot", Pivot);
  f.Field("AnchoredPosition", AnchoredPosition);
  f.Field("SizeDelta", SizeDelta);
}

Rect RectTransform::CanvasRect() const { return FrameOf(Object(), Frame().Canvas().CanvasSize).CanvasRect(); }

}  // namespace engine
