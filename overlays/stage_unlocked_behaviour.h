#pragma once
#include "platform/scene/component.h"

namespace engine {
class FieldBinder;
class Text;
}  // namespace engine

// The callout on the game-over panel that announces a newly opened stage. While shown it rocks
// about its z axis between -2 and +2 degrees. Only the game-over panel shows and hides it.
class StageUnlockedBehaviour : public engine::Component {
 public:
  engine::Text* Text = nullptr;  // designer-set: the banner's message

  static constexpr float WobbleDegrees = 2.0f;
  static constexpr float WobbleTimeScale = 0.2f;  // seconds per radian of the sine

  void Reflect(engine::FieldBinder& f) override;
  void FrameTick() override;

  // Shows "Stage <stage> unlocked" and starts the wobble from angle 0.
  void ShowStageOpened(int stage);
  void HideStageOpened();

  bool IsAnimating() const { return _isAnimating; }

 private:
  float _time = 0.0f;  // seconds since shown
  bool _isAnimating = false;
};
