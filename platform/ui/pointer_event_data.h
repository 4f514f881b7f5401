#pragma once
#include "platform/scene/math.h"

namespace engine {

class SceneObject;

// What a UI pointer callback is told about the pointer. Positions are reference pixels of the
// 1080 x 1920 canvas (origin bottom left, y up), so a swipe measures the same at every window size.
struct PointerEventData {
  Vec2 PressPosition{0.0f};  // where the pointer went down
  Vec2 Position{0.0f};       // where it is now
  Vec2 Delta{0.0f};          // moved since the last event of this gesture
  // The object receiving the drag events of this gesture. A begin-drag handler that sets it to
  // nullptr drops the gesture: no drag or end-drag follows.
  SceneObject* PointerDrag = nullptr;
  SceneObject* PointerPress = nullptr;  // the object that received the pointer-down
};

}  // namespace engine
