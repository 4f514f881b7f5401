#pragma once
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/math.h"

namespace engine {

class Image;

// A clickable element; it tints the Image on its object: darker while pressed, grey when not
// interactable. A click on a button that is not interactable is ignored.
class Button : public Component {
 public:
  bool Interactable = true;
  HandlerBinding OnClick;  // bound in the scene file to a handler of a component

  void Reflect(FieldBinder& f) override;
  bool HandlesPointerEvents() const override { return true; }
  bool HandlesDragEvents() const override { return false; }
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerClick(PointerEventData& data) override;
  // The pointer that pressed it went up (the UI layer tells it, clicked or not).
  void OnPointerUp();
  void OnDisable() override { _pressed = false; }
  // Code can listen too (tests, the game's own wiring), after the bound handler.
  Event<EventArgs> Clicked;
  // The tint multiplier applied to the image for the current state.
  Color CurrentTint() const;

 private:
  bool _pressed = false;
  long _pressedFrame = -1;
};

}  // namespace engine
