#pragma once

namespace engine {

class Input;
class Scene;

// Turns the frame's pointer input into UI events (pointer-down, click, drags) on the scene's
// UI elements.
class UiEventSystem {
 public:
  void Process(Scene& scene, const Input& input);
};

}  // namespace engine
