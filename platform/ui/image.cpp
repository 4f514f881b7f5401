/*
 * Binds an image's look and pointer catching to scene fields, the shape through ImageShapeNames.
 */
#include "platform/ui/image.h"

#include "platform/scene/field_binder.h"

namespace engine {

void Image::Reflect(FieldBinder& f) {
  f.Field("Color", Colour);
  f.Field("Shape", Shape, ImageShapeNames);
  f.Field("CornerRadius", CornerRadius);
  f.Field("RaycastTarget", RaycastTarget);
}

}  // namespace engine
