#pragma once
#include "platform/scene/math.h"
#include "platform/ui/pointer_event_data.h"

#include <cstdint>

namespace engine {

class Input;
class Scene;
class SceneObject;
struct PointerInput;

// Turns the frame's pointer input into UI events (pointer-down, click, drags) on the scene's
// UI elements. One pointer at a time: a second down ends the gesture of the first.
//
// Down goes to the nearest object up the chain of the topmost element under the pointer that
// has a component handling pointer events; it becomes the press target and the drag target.
// Once the pointer is DragThreshold reference pixels from the press, begin-drag goes to the drag
// target (a handler clearing PointerDrag drops the gesture), then drag on every move, end-drag
// on up. Up over the press target without a drag is a click.
class UiEventSystem {
 public:
  static constexpr float DragThreshold = 10.0f;  // reference pixels

  void Process(Scene& scene, const Input& input);

  // The element that would take a press at this canvas point (the nearest handler up the
  // chain of the topmost element hit), or nullptr.
  static SceneObject* PressTargetAt(const Scene& scene, Vec2 point);
  // The topmost element hit at this canvas point, whether or not anything handles it.
  static SceneObject* TopmostElementAt(const Scene& scene, Vec2 point);

 private:
  // false when a handler replaced the scene: stop at once.
  bool Handle(Scene& scene, const PointerInput& event);
  bool Down(Scene& scene, Vec2 position);
  bool Move(Scene& scene, Vec2 position);
  bool Up(Scene& scene, Vec2 position);
  // Drops targets that were destroyed or left the scene since the last frame.
  void ForgetLostTargets(const Scene& scene);
  void Reset();

  bool _pressed = false;
  bool _dragging = false;
  bool _dragRecognised = false;  // the threshold was crossed (a begin-drag was sent)
  const Scene* _scene = nullptr;
  uint64_t _sceneFreeCount = 0;  // the scene's FreeCount when the targets were last known alive
  PointerEventData _data;
};

}  // namespace engine
