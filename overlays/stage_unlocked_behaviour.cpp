/*
 * Swings the banner's z angle along a sine of the time since it was shown. ShowStageOpened resets
 * angle and time and sets _isAnimating, without which FrameTick does nothing; HideStageOpened
 * clears it.
 */
#include "overlays/stage_unlocked_behaviour.h"

#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

#include <cmath>

void StageUnlockedBehaviour::Reflect(engine::FieldBinder& f) { f.Field("Text", Text, engine::Require<>()); }

void StageUnlockedBehaviour::FrameTick() {
  if (!_isAnimating) return;
  _time += DeltaTime();
  // Read back so that only z changes. At 0.1 s the sine of 0.5 gives about 0.96 degrees.
  engine::Vec3 angles = GetTransform().EulerAngles();
  // Starts at 0 and rocks towards +2 degrees first; period 2π · 0.2 s.
  GetTransform().SetEulerAngles({angles.x, angles.y, WobbleDegrees * std::sin(_time / WobbleTimeScale)});
}

void StageUnlockedBehaviour::ShowStageOpened(int stage) {
  Object().SetActive(true);
  Text->SetText("Stage " + std::to_string(stage) + " unlocked");
  GetTransform().SetEulerAngles({0.0f, 0.0f, 0.0f});
  _time = 0.0f;
  _isAnimating = true;
}

void StageUnlockedBehaviour::HideStageOpened() {
  Object().SetActive(false);
  _isAnimating = false;
}
