/*
 * Binds the anchors, pivot, position and size that place an element to scene fields of the same
 * names.
 */
#include "platform/ui/rect_transform.h"

#include "platform/scene/field_binder.h"

namespace engine {

void RectTransform::Reflect(FieldBinder& f) {
  f.Field("AnchorMin", AnchorMin);
  f.Field("AnchorMax", AnchorMax);
  f.Field("Pivot", Pivot);
  f.Field("AnchoredPosition", AnchoredPosition);
  f.Field("SizeDelta", SizeDelta);
}

}  // namespace engine
