/*
 * Binds a label's fields and traces its text when set through SetText.
 */
#include "platform/ui/text.h"

#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

namespace engine {

void Text::Reflect(FieldBinder& f) {
  f.Field("Text", Value);
  f.Field("FontSize", FontSize);
  f.Field("Color", Colour);
  f.Field("Bold", Bold);
  f.Field("Alignment", Alignment, {"Left", "Center", "Right"});
}

void Text::SetText(std::string text) {
  Value = std::move(text);
  // Reads Value, not text, whose content is unspecified after the move.
  Trace::Emit("text", {{"object", Object().Name()}, {"text", Value}});
}

}  // namespace engine
