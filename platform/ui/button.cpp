#include "platform/ui/button.h"

#include "platform/scene/field_binder.h"
#include "platform/scene/frame_context.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {
// A tap (down and up in one frame) still shows as pressed for a few frames.
constexpr long PressedShowFrames = 6;
const Color NormalTint{1.0f, 1.0f, 1.0f, 1.0f};
const Color PressedTint{0.75f, 0.75f, 0.75f, 1.0f};
const Color DisabledTint{0.6f, 0.6f, 0.6f, 0.5f};
}  // namespace

void Button::Reflect(FieldBinder& f) {
  f.Field("Interactable", Interactable);
  f.Field("OnClick", OnClick);
}

void Button::OnPointerDown(PointerEventData&) {
  if (!Interactable) return;
  _pressed = true;
  _pressedFrame = Frame().FrameCount();
}

void Button::OnPointerUp() { _pressed = false; }

void Button::OnPointerClick(PointerEventData&) {
  _pressed = false;
  if (!Interactable) return;
  Trace::Emit("click", {{"object", Object().Name()}});
  FrameContext& frame = Frame();
  const Scene* scene = &GetScene();
  OnClick();
  // The bound handler may have destroyed this button or replaced the scene.
  if (frame.CurrentScene() != scene || IsDestroyed()) return;
  Clicked.Raise(this);
}

Color Button::CurrentTint() const {
  if (!Interactable) return DisabledTint;
  bool recentlyPressed = _pressedFrame >= 0 && Frame().FrameCount() - _pressedFrame < PressedShowFrames;
  return _pressed || recentlyPressed ? PressedTint : NormalTint;
}

}  // namespace engine
