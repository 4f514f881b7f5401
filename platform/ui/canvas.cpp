/*
 * Binds a canvas's place in the drawing order to SortOrder.
 */
#include "platform/ui/canvas.h"

#include "platform/scene/field_binder.h"

namespace engine {

void Canvas::Reflect(FieldBinder& f) { f.Field("SortOrder", SortOrder); }

}  // namespace engine
