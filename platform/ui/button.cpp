#include "platform/ui/button.h"

#include "platform/scene/field_binder.h"

namespace engine {

void Button::Reflect(FieldBinder& f) {
  f.Field("Interactable", Interactable);
  f.Field("OnClick", OnClick);
}

void Button::OnPointerDown(PointerEventData&) {}
void Button::OnPointerClick(PointerEventData&) {}
Color Button::CurrentTint() const { return Color(1.0f); }

}  // namespace engine
