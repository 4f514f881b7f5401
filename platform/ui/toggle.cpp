#include "platform/ui/toggle.h"

#include "platform/scene/field_binder.h"

namespace engine {

void Toggle::Reflect(FieldBinder& f) {
  f.Field("IsOn", IsOn);
  f.Field("Interactable", Interactable);
  f.Field("Graphic", Graphic);
  f.Field("OnValueChanged", OnValueChanged);
}

void Toggle::Start() {}
void Toggle::OnPointerClick(PointerEventData&) {}
void Toggle::SetIsOn(bool on) { IsOn = on; }
void Toggle::SetIsOnWithoutNotify(bool on) { IsOn = on; }

}  // namespace engine
