#pragma once
#include "platform/scene/component.h"
#include "platform/scene/routine.h"

#include <string>

namespace engine {
class Animator;
class FieldBinder;
class Image;
}  // namespace engine

// The base of the screen controllers (the level HUD and the menu screens): leaves the screen by
// fading to an opaque image with a spinning loading image, then loading the next scene in the
// background.
//
// Derived screens call SceneLoaderBehaviour::Reflect from their own Reflect and the base
// FrameTick from their own frame tick, so the loading image spins on every screen.
class SceneLoaderBehaviour : public engine::Component {
 public:
  // A full-screen image the fade animation drives; the fade counts as finished when its alpha is
  // exactly 1.
  engine::Image* FadeImage = nullptr;
  // The loading indicator; hidden in the scene data, shown by the fade, spun while shown.
  engine::Image* LoadingImage = nullptr;
  // Its boolean parameter "Fade" set to true plays the fade of FadeImage to full opacity.
  engine::Animator* FadeAnimator = nullptr;

  // Speed of the loading image, degrees per second about its own z axis (negative: clockwise).
  static constexpr float LoadingImageDegreesPerSecond = -100.0f;

  void Reflect(engine::FieldBinder& f) override;
  // The fade must run on the "Fade" parameter up to full cover, or no scene change ever ends.
  void CheckBuilt(engine::SceneCheck& check) const override;
  // Spins the loading image while it is shown and enabled.
  void FrameTick() override;

  // Starts FadeAndLoadScene(sceneName) on this component and returns at once.
  void LoadScene(const std::string& sceneName);
  // Shows the loading image, starts the fade and waits, one check a frame, for the fade image to
  // be fully opaque; then starts LoadNewScene for the same name. No time limit: a fade that never
  // reaches alpha 1 never loads.
  engine::Routine FadeAndLoadScene(std::string sceneName);
  // Asks the engine to load the scene in the background and waits, a frame at a time, until the
  // new scene has replaced this one. An unknown scene is logged by the engine as an error, the
  // current scene stays, fades back in and hides the loading image, and the routine ends.
  engine::Routine LoadNewScene(std::string sceneName);
};
