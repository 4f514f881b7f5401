#pragma once
#include "level/drag_event_args.h"
#include "menus/scene_loader_behaviour.h"
#include "platform/scene/event.h"
#include "platform/system/clock.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine
class AdBehaviour;

// The level's HUD canvas: turns the touches on the screen into events for the level controller
// and shows the level number, the gravity arrow, the reset button with its pulsing hint and the
// panel shown while the next level loads. It decides nothing about what a swipe or a touch means.
//
// Pointer events reach it through the UI layer wherever no HUD button lies on top.
class CanvasBehaviour : public SceneLoaderBehaviour {
 public:
  // Raised at the end of every drag that was not dropped.
  engine::Event<DragEventArgs> DragFinished;
  // Raised on every pointer-down on the HUD, also the one that begins a swipe.
  engine::Event<> PointerDown;
  // Raised by the HUD's reset button (bound in the scene to the handler "Reset").
  engine::Event<> ResetClicked;

  // Designer-set.
  engine::SceneObject* Tutorial = nullptr;  // carries the TutorialBehaviour; held for the controller
  engine::Text* LevelText = nullptr;
  engine::Image* GUp = nullptr;
  engine::Image* GDown = nullptr;
  engine::Image* BackgroundPanelNext = nullptr;
  engine::Button* ResetButton = nullptr;  // its local scale carries the reset hint
  // The panels along the screen's top edge (the level label, the gravity arrow). While the banner
  // stands across the top, they stand below it, so a death never hides them.
  std::vector<engine::RectTransform*> TopPanels;
  // While true, new drags are dropped; the controller sets it at the launch and clears it on restart.
  bool DragDisabled = false;

  // Reset hint pulse: scale 1 + 0.1 sin(3π/2 · t), t in seconds (one pulse lasts 4/3 s).
  static constexpr float ResetHintAmplitude = 0.1f;
  static constexpr float ResetHintRadiansPerSecond = 4.712389f;
  // The banner's strip across the top, in reference pixels: what the top panels step down by.
  static constexpr float BannerBandPixels = 150.0f;
  // The first drag of an application run reports this fraction of its measured duration.
  static constexpr double FirstDragDurationFactor = 0.4;

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;
  // The reset hint step and the top panels' place, then the loader's frame tick.
  void FrameTick() override;

  bool HandlesPointerEvents() const override { return true; }
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnPointerClick(engine::PointerEventData& data) override;
  void OnPointerDown(engine::PointerEventData& data) override;

  // StopResetHint, then ResetClicked.
  void Reset();
  // "Level " and the number.
  void SetLevel(int level);
  void SetGravityUp();
  void SetGravityDown();
  // Starts the pulse from scale 1; a running pulse goes on undisturbed.
  void StartResetHint();
  // Stops the pulse and leaves the button at scale (1, 1, 1); nothing when not running.
  void StopResetHint();
  // Shows the next-level panel, then fades and loads `sceneName`.
  void LoadNextScene(const std::string& sceneName);

  bool IsAnimatingResetHint() const { return _isAnimatingResetHint; }

 private:
  void StepResetHint();
  void SetResetButtonScale(float scale);
  void KeepTopPanelsClearOfTheBanner();

  AdBehaviour* _ads = nullptr;  // the scene-persistent ad object's, when there is one
  bool _topPanelsLowered = false;

  engine::LocalTime _startDragTime;
  std::string _debug;
  engine::TimeSpan _startDragHandTime;  // the engine's hand time at the drag's start
  bool _isAnimatingResetHint = false;
  float _animatingResetTime = 0.0f;  // seconds since the hint started
};
