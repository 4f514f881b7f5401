/*
 * Measures a swipe from its press and release points and passes it on as a direction, a pixel
 * distance and a duration. The begin step of a drag either cancels the gesture or stamps two
 * clocks; the end step picks one of them by the game speed and raises the event. Between gestures,
 * the frame tick advances the reset hint's pulse and moves the top panels when the banner comes or
 * goes, both driven by state kept from frame to frame.
 */
#include "level/canvas_behaviour.h"

#include "core/game.h"
#include "platform/engine/engine.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/ad_behaviour.h"

#include <cmath>

namespace {
// Closer than this the press and release points count as one: no direction.
constexpr float SameSpotPixels = 0.00001f;
}  // namespace

void CanvasBehaviour::Reflect(engine::FieldBinder& f) {
  SceneLoaderBehaviour::Reflect(f);
  f.Field("Tutorial", Tutorial);
  f.Field("LevelText", LevelText, engine::Require<>());
  f.Field("GUp", GUp, engine::Require<>());
  f.Field("GDown", GDown, engine::Require<>());
  f.Field("BackgroundPanelNext", BackgroundPanelNext, engine::Require<>());
  f.Field("DragDisabled", DragDisabled);
  f.Field("ResetButton", ResetButton, engine::Require<>());
  f.Field("TopPanels", TopPanels);
  f.Handler("Reset", [this] { Reset(); });
}

void CanvasBehaviour::Start() {
  // Looked up once; with no ad object in the scene, _ads stays null and the top panels keep their
  // designed place.
  if (engine::SceneObject* ads = GetScene().Find(AdBehaviour::ObjectName)) _ads = ads->GetComponent<AdBehaviour>();
}

void CanvasBehaviour::FrameTick() {
  StepResetHint();
  KeepTopPanelsClearOfTheBanner();
  SceneLoaderBehaviour::FrameTick();
}

void CanvasBehaviour::KeepTopPanelsClearOfTheBanner() {
  bool lowered = _ads && _ads->IsBannerShown();
  // The shift below is relative, so it may run only when the banner's state changes: a panel at y
  // = -20 goes to -170 and back to -20. Without this return it would drift by 150 on every frame.
  if (lowered == _topPanelsLowered) return;
  _topPanelsLowered = lowered;
  for (engine::RectTransform* panel : TopPanels) {
    panel->AnchoredPosition.y += lowered ? -BannerBandPixels : BannerBandPixels;
  }
}

// Movement in between is ignored; a swipe is judged by its two end points alone.
void CanvasBehaviour::OnDrag(engine::PointerEventData&) {}

void CanvasBehaviour::OnBeginDrag(engine::PointerEventData& data) {
  // Tested only here, so a drag already under way when the flag is set still finishes and is
  // reported.
  if (DragDisabled) {
    data.PointerDrag = nullptr;  // the UI layer sends nothing more of this gesture
    return;
  }
  _startDragTime = engine::Clock::FrameNow();
  _debug.clear();
  _startDragHandTime = engine::EngineOf(*this).HandTime();
}

void CanvasBehaviour::OnEndDrag(engine::PointerEventData& data) {
  double durationMilliseconds = (engine::Clock::FrameNow() - _startDragTime).TotalMilliseconds();
  engine::Vec2 pressed = data.PressPosition;
  engine::Vec2 released = data.Position;
  engine::Vec2 delta = released - pressed;
  float length = glm::length(delta);
  // Dividing a zero delta by its length would give NaN components, so a drag that ends where it
  // began reports a zero direction.
  engine::Vec2 direction = length > SameSpotPixels ? delta / length : engine::Vec2(0.0f);
  // The push follows the hand: with the game slowed down the drag lasts less on the game's clock
  // than it did in the hand, and the same swipe must push the same at every speed.
  if (engine::EngineOf(*this).GameSpeed() != 1.0) {
    durationMilliseconds =
        engine::TimeSpan{engine::EngineOf(*this).HandTime().Ticks - _startDragHandTime.Ticks}.TotalMilliseconds();
  }

  // The first swipe of a run is reported faster on purpose, once, whatever it was used for.
  if (Game::GlobalIsFirstDrag) {
    // Cleared before the subscriber check, so a first drag that nobody listens to uses it up too.
    // A 200 ms drag is reported as 80 ms.
    Game::GlobalIsFirstDrag = false;
    durationMilliseconds *= FirstDragDurationFactor;
  }
  if (!DragFinished.HasSubscribers()) return;

  DragEventArgs args;
  args.DirectionNormalized = direction;
  args.Distance = std::sqrt((pressed.x - released.x) * (pressed.x - released.x) +
                            (pressed.y - released.y) * (pressed.y - released.y));
  args.DurationMilliseconds = durationMilliseconds;
  args.DebugInfo = _debug;
  DragFinished.Raise(this, args);
}

void CanvasBehaviour::OnPointerClick(engine::PointerEventData&) {}

// Raised even while DragDisabled is true, since that flag stops only drags.
void CanvasBehaviour::OnPointerDown(engine::PointerEventData&) { PointerDown.Raise(this); }

void CanvasBehaviour::Reset() {
  // Stopped first, so the button is back at scale 1 before any subscriber runs.
  StopResetHint();
  ResetClicked.Raise(this);
}

void CanvasBehaviour::SetLevel(int level) { LevelText->SetText("Level " + std::to_string(level)); }

void CanvasBehaviour::SetGravityUp() {
  GUp->Object().SetActive(true);
  GDown->Object().SetActive(false);
}

void CanvasBehaviour::SetGravityDown() {
  GDown->Object().SetActive(true);
  GUp->Object().SetActive(false);
}

void CanvasBehaviour::StartResetHint() {
  // Starting over on a repeated call would set the time back to zero and hold the button at scale
  // 1.
  if (_isAnimatingResetHint) return;
  _animatingResetTime = 0.0f;
  SetResetButtonScale(1.0f);
  _isAnimatingResetHint = true;
}

void CanvasBehaviour::StopResetHint() {
  if (!_isAnimatingResetHint) return;
  _isAnimatingResetHint = false;
  _animatingResetTime = 0.0f;
  SetResetButtonScale(1.0f);
}

void CanvasBehaviour::LoadNextScene(const std::string& sceneName) {
  BackgroundPanelNext->Object().SetActive(true);
  StartRoutine(FadeAndLoadScene(sceneName));
}

void CanvasBehaviour::StepResetHint() {
  if (!_isAnimatingResetHint) return;
  _animatingResetTime += DeltaTime();
  // At t = 1/3 s the sine is 1 and the scale 1.1; at t = 1 s it is -1 and the scale 0.9.
  SetResetButtonScale(1.0f + ResetHintAmplitude * std::sin(ResetHintRadiansPerSecond * _animatingResetTime));
}

void CanvasBehaviour::SetResetButtonScale(float scale) {
  ResetButton->GetTransform().SetLocalScale({scale, scale, 1.0f});
}
