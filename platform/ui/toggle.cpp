/*
 * Keeps IsOn and the graphic in step and tells listeners of changes. A click goes through SetIsOn,
 * which stores and shows the new value before the bound handler and then ValueChanged run.
 */
#include "platform/ui/toggle.h"

#include "platform/scene/field_binder.h"
#include "platform/scene/frame_context.h"
#include "platform/scene/scene_object.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

namespace engine {

void Toggle::Reflect(FieldBinder& f) {
  f.Field("IsOn", IsOn);
  f.Field("Interactable", Interactable);
  f.Field("Graphic", Graphic);
  f.Field("OnValueChanged", OnValueChanged);
}

void Toggle::Start() { ShowGraphic(); }

void Toggle::OnPointerClick(PointerEventData&) {
  if (!Interactable) return;
  Trace::Emit("click", {{"object", Object().Name()}});
  SetIsOn(!IsOn);
}

void Toggle::SetIsOn(bool on) {
  if (on == IsOn) return;
  SetIsOnWithoutNotify(on);
  FrameContext& frame = Frame();
  const Scene* scene = &GetScene();
  OnValueChanged();
  // The scene is compared first: if the handler replaced it, this toggle may be gone and
  // IsDestroyed must not be asked.
  if (frame.CurrentScene() != scene || IsDestroyed()) return;
  ValueChanged.Raise(this);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  IsOn = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic && !Graphic->IsDestroyed()) Graphic->SetActive(IsOn);
}

}  // namespace engine
