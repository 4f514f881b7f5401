#pragma once
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/math.h"

namespace engine {

// An on/off element. A click flips IsOn and calls OnValueChanged; Graphic (a check mark, a
// knob) is shown only while on. SetIsOn from code calls OnValueChanged when the value changes,
// SetIsOnWithoutNotify does not.
class Toggle : public Component {
 public:
  bool IsOn = false;
  bool Interactable = true;
  SceneObject* Graphic = nullptr;
  HandlerBinding OnValueChanged;

  void Reflect(FieldBinder& f) override;
  void Start() override;
  bool HandlesPointerEvents() const override { return true; }
  bool HandlesDragEvents() const override { return false; }
  void OnPointerClick(PointerEventData& data) override;

  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // Code can listen too, after the bound handler; read IsOn for the new value.
  Event<EventArgs> ValueChanged;

 private:
  void ShowGraphic();
};

}  // namespace engine
