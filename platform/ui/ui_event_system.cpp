#include "platform/ui/ui_event_system.h"

#include "platform/input/input.h"
#include "platform/scene/frame_context.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_layout.h"

#include <functional>
#include <vector>

namespace engine {
namespace {

using Callback = void (Component::*)(PointerEventData&);

bool IsDragCallback(Callback callback) {
  return callback == &Component::OnBeginDrag || callback == &Component::OnDrag || callback == &Component::OnEndDrag;
}

bool HandlesPointer(const SceneObject& object) {
  for (auto& component : object.Components()) {
    if (component->IsActiveAndEnabled() && component->HandlesPointerEvents()) return true;
  }
  return false;
}

bool HandlesDrag(const SceneObject& object) {
  for (auto& component : object.Components()) {
    if (component->IsActiveAndEnabled() && component->HandlesDragEvents()) return true;
  }
  return false;
}

bool CatchesRays(const SceneObject& object) {
  for (auto& component : object.Components()) {
    if (!component->IsActiveAndEnabled()) continue;
    if (component->HandlesPointerEvents()) return true;
    if (auto* image = dynamic_cast<const Image*>(component.get()); image && image->RaycastTarget) return true;
  }
  return false;
}

SceneObject* NearestHandler(SceneObject* object, bool (*handles)(const SceneObject&) = HandlesPointer) {
  for (SceneObject* o = object; o; o = o->Parent()) {
    if (handles(*o)) return o;
  }
  return nullptr;
}

bool Usable(const SceneObject* object) { return object && !object->IsDestroyed() && object->ActiveInHierarchy(); }

bool ContainsObject(const Scene& scene, const SceneObject* target) {
  bool found = false;
  scene.ForEachObject([&](SceneObject& object) { found = found || &object == target; });
  return found;
}

}  // namespace

SceneObject* UiEventSystem::TopmostElementAt(const Scene& scene, Vec2 point) {
  SceneObject* topmost = nullptr;
  // Drawing order is back to front, so the last hit is on top.
  ForEachUiElement(scene, scene.Frame().Canvas().CanvasSize, [&](SceneObject& object, const UiFrame& frame) {
    if (CatchesRays(object) && frame.CanvasRect().Contains(point)) topmost = &object;
  });
  return topmost;
}

SceneObject* UiEventSystem::PressTargetAt(const Scene& scene, Vec2 point) {
  return NearestHandler(TopmostElementAt(scene, point));
}

void UiEventSystem::Reset() {
  _pressed = false;
  _dragging = false;
  _dragRecognised = false;
  _data = PointerEventData{};
}

void UiEventSystem::ForgetLostTargets(const Scene& scene) {
  if (_scene != &scene) {
    Reset();
    _scene = &scene;
    _sceneFreeCount = scene.FreeCount();
    return;
  }
  // Objects are freed at the end of the frame they were destroyed in, so a target kept from an
  // earlier frame is only touched once it is found in the scene again; nothing was freed since
  // the last look, nothing needs looking for.
  if (scene.FreeCount() == _sceneFreeCount) return;
  _sceneFreeCount = scene.FreeCount();
  if (_data.PointerPress && !ContainsObject(scene, _data.PointerPress)) _data.PointerPress = nullptr;
  if (_data.PointerDrag && !ContainsObject(scene, _data.PointerDrag)) _data.PointerDrag = nullptr;
}

void UiEventSystem::Process(Scene& scene, const Input& input) {
  ForgetLostTargets(scene);
  // A handler may add input or replace the scene; work on a copy and stop when the scene goes.
  std::vector<PointerInput> events = input.PointerEvents();
  for (const PointerInput& event : events) {
    if (!Handle(scene, event)) {
      Reset();
      _scene = nullptr;
      return;
    }
  }
}

bool UiEventSystem::Handle(Scene& scene, const PointerInput& event) {
  switch (event.Type) {
    case PointerInput::Kind::Down:
      return Down(scene, event.Position);
    case PointerInput::Kind::Move:
      return Move(scene, event.Position);
    case PointerInput::Kind::Up:
      return Up(scene, event.Position);
  }
  return true;
}

namespace {

// Calls `callback` on every component of `target` that handles pointer events, in component
// order. false when a handler replaced the scene.
bool Deliver(Scene& scene, SceneObject* target, Callback callback, PointerEventData& data) {
  if (!Usable(target)) return true;
  FrameContext& frame = scene.Frame();
  bool dragEvent = IsDragCallback(callback);
  std::vector<Component*> receivers;
  for (auto& component : target->Components()) receivers.push_back(component.get());
  for (Component* receiver : receivers) {
    if (target->IsDestroyed() || !target->ActiveInHierarchy()) break;
    if (!receiver->IsActiveAndEnabled() || !receiver->HandlesPointerEvents()) continue;
    if (dragEvent && !receiver->HandlesDragEvents()) continue;
    (receiver->*callback)(data);
    if (frame.CurrentScene() != &scene) return false;
  }
  return true;
}

}  // namespace

bool UiEventSystem::Down(Scene& scene, Vec2 position) {
  // A second finger without the first one's up: the first gesture ends where it is.
  if (_pressed && !Up(scene, _data.Position)) return false;
  Reset();
  SceneObject* element = TopmostElementAt(scene, position);
  SceneObject* target = NearestHandler(element);
  _pressed = true;
  _data.PressPosition = position;
  _data.Position = position;
  _data.PointerPress = target;
  _data.PointerDrag = NearestHandler(element, HandlesDrag);
  return Deliver(scene, target, &Component::OnPointerDown, _data);
}

bool UiEventSystem::Move(Scene& scene, Vec2 position) {
  if (!_pressed) return true;
  _data.Delta = position - _data.Position;
  _data.Position = position;
  if (!_dragRecognised && glm::length(position - _data.PressPosition) >= DragThreshold) {
    _dragRecognised = true;
    if (!_data.PointerDrag) return true;
    SceneObject* dragTarget = _data.PointerDrag;
    if (!Deliver(scene, dragTarget, &Component::OnBeginDrag, _data)) return false;
    // A begin-drag handler that cleared the drag target dropped the gesture.
    _dragging = _data.PointerDrag != nullptr;
  }
  if (_dragging) return Deliver(scene, _data.PointerDrag, &Component::OnDrag, _data);
  return true;
}

bool UiEventSystem::Up(Scene& scene, Vec2 position) {
  if (!_pressed) return true;
  // The pointer went up where it last was: a jump since the last move is a move first.
  if (position != _data.Position && !Move(scene, position)) return false;
  _data.Delta = position - _data.Position;
  _data.Position = position;
  _pressed = false;
  SceneObject* pressed = _data.PointerPress;
  if (pressed && !pressed->IsDestroyed()) {
    if (auto* button = pressed->GetComponent<Button>()) button->OnPointerUp();
  }
  if (_dragging) {
    _dragging = false;
    if (!Deliver(scene, _data.PointerDrag, &Component::OnEndDrag, _data)) return false;
  }
  if (!_dragRecognised && Usable(pressed) && PressTargetAt(scene, position) == pressed) {
    if (!Deliver(scene, pressed, &Component::OnPointerClick, _data)) return false;
  }
  return true;
}

}  // namespace engine
