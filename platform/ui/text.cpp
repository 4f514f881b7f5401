#include "platform/ui/text.h"

#include "platform/scene/field_binder.h"

namespace engine {

void Text::Reflect(FieldBinder& f) {
  f.Field("Text", Value);
  f.Field("FontSize", FontSize);
  f.Field("Color", Colour);
  f.Field("Bold", Bold);
  f.Field("Alignment", Alignment, {"Left", "Center", "Right"});
}

}  // namespace engine
