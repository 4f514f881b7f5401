/*
 * Plays a looping hand hint, either a tap or a sideways swipe, with a caption. StartTutorial
 * resets the shared state and prepares one hint; from then on FrameTick counts _currentLerpTime up
 * and passes it to the matching step method, which sets it back to 0 for a new phase or round.
 * _animateWait holds the motion still between rounds, and StopTutorial hides the object and ends
 * the ticks' work.
 */
#include "overlays/tutorial_behaviour.h"

#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

void TutorialBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("TapHandImage", TapHandImage, engine::Require<>());
  f.Field("TapCircleImage", TapCircleImage, engine::Require<>());
  f.Field("SwipeRightToLeftImage", SwipeRightToLeftImage, engine::Require<>());
  f.Field("SwipeLeftToRightImage", SwipeLeftToRightImage, engine::Require<>());
  f.Field("Text", Text, engine::Require<>());
  f.Field("CaptionPanel", CaptionPanel, engine::Require<>());
  f.Field("CaptionBand", CaptionBand, CaptionBandNames);
  f.Field("_animateWait", _animateWait);
  f.Field("_swipeStartPositionWait", _swipeStartPositionWait);
}

void TutorialBehaviour::StartTutorial(TutorialType tutorialType) {
  _tutorialType = tutorialType;
  _isAnimating = true;
  // A wait left over from an earlier hint would delay this one. Values bound to these two fields
  // in Reflect therefore do not outlast a start.
  _animateWait = 0.0f;
  _swipeStartPositionWait = 0.0f;
  // All four go off first, so changing hints leaves no hand of the old one.
  for (engine::Image* image : {TapHandImage, TapCircleImage, SwipeRightToLeftImage, SwipeLeftToRightImage}) {
    image->Object().SetActive(false);
  }
  PlaceCaption();
  switch (tutorialType) {
    case TutorialType::TapInvertGravity:
      StartTapTutorial();
      break;
    case TutorialType::SwipeRightStart:
    case TutorialType::SwipeLeftStart:
      StartSwipeTutorial();
      break;
  }
  Object().SetActive(true);
}

void TutorialBehaviour::StopTutorial() {
  Object().SetActive(false);
  _isAnimating = false;
}

void TutorialBehaviour::FrameTick() {
  if (!_isAnimating) return;
  if (_animateWait > 0.0f) {
    // The tick that uses up the wait still returns, and its overshoot is dropped: with 0.01 s left
    // and a tick of 0.016 s, the motion resumes on the next tick.
    _animateWait -= DeltaTime();
    return;
  }
  _animateWait = 0.0f;
  _currentLerpTime += DeltaTime();
  if (_tutorialType == TutorialType::TapInvertGravity) {
    StepTapTutorial(_currentLerpTime);
  } else if (_tutorialType == TutorialType::SwipeRightStart || _tutorialType == TutorialType::SwipeLeftStart) {
    StepSwipeTutorial(_currentLerpTime);
  }
}

void TutorialBehaviour::StartTapTutorial() {
  Text->SetText("Tap to invert gravity");
  TapHandImage->Object().SetActive(true);
  SetAlpha(*TapCircleImage, 0.0f);  // the ring waits, invisible, for the end of the first press
  SetScale(*TapCircleImage, _circleStartScale);
  SetScale(*TapHandImage, _tapHandStartScale);
  _currentLerpTime = 0.0f;
  _isAnimatingTapOn = true;
}

void TutorialBehaviour::StartSwipeTutorial() {
  Text->SetText("Swipe to start");
  bool fromLeft = _tutorialType == TutorialType::SwipeRightStart;
  _swipeImage = fromLeft ? SwipeRightToLeftImage : SwipeLeftToRightImage;
  _swipeImage->Object().SetActive(true);
  SetAlpha(*_swipeImage, 1.0f);
  engine::Transform& hand = _swipeImage->GetTransform();
  // Only x is replaced, so y and z stay as they were. The result is kept in _startPositionSwipe,
  // where each new round puts the hand back.
  engine::Vec3 position = hand.LocalPosition();
  position.x = fromLeft ? -SwipeStartX : SwipeStartX;
  hand.SetLocalPosition(position);
  _startPositionSwipe = position;
  _currentLerpTime = 0.0f;
}

float TutorialBehaviour::CaptionHeight(::CaptionBand band) {
  switch (band) {
    case ::CaptionBand::Top:
      return 560.0f;
    case ::CaptionBand::Bottom:
      return -540.0f;
    case ::CaptionBand::Middle:
      break;
  }
  // Middle, and any value without a case above, ends up here.
  return -20.0f;
}

void TutorialBehaviour::PlaceCaption() { CaptionPanel->AnchoredPosition.y = CaptionHeight(CaptionBand); }

void TutorialBehaviour::StepTapTutorial(float t) {
  if (_isAnimatingTapOn) {
    // An overshooting tick is held at 1, so the hand reaches exactly its end scale before the
    // phase changes.
    float f = std::clamp(t / _tapOnLerpTime, 0.0f, 1.0f);
    SetScale(*TapHandImage, _tapHandStartScale + (_tapHandEndScale - _tapHandStartScale) * f);
    if (t > _tapOnLerpTime) {
      _isAnimatingTapOn = false;
      // The ring is still at alpha 0 here; the release phase sets its alpha from the next tick on.
      TapCircleImage->Object().SetActive(true);
      _currentLerpTime = 0.0f;
    }
    return;
  }
  // The release: halfway through, f is 0.5, the ring has faded to alpha 0.5 and the hand is midway
  // back to its start scale.
  float f = std::clamp(t / _tapOffLerpTime, 0.0f, 1.0f);
  SetAlpha(*TapCircleImage, 1.0f - f);
  SetScale(*TapCircleImage, _circleStartScale + (_circleEndScale - _circleStartScale) * f);
  SetScale(*TapHandImage, _tapHandEndScale + (_tapHandStartScale - _tapHandEndScale) * f);
  if (t > _tapOffLerpTime) {
    _isAnimatingTapOn = true;
    _currentLerpTime = 0.0f;
    _animateWait = LoopPause;
  }
}

void TutorialBehaviour::StepSwipeTutorial(float t) {
  engine::Transform& hand = _swipeImage->GetTransform();
  // The pause after a sweep. FrameTick keeps adding to the time meanwhile, so it is set back to 0
  // at the end; otherwise the next sweep would begin with large steps.
  if (_swipeStartPositionWait > 0.0f) {
    _swipeStartPositionWait -= DeltaTime();
    if (_swipeStartPositionWait > 0.0f) return;
    _swipeStartPositionWait = 0.0f;
    hand.SetLocalPosition(_startPositionSwipe);
    SetAlpha(*_swipeImage, 1.0f);
    _currentLerpTime = 0.0f;
    _animateWait = LoopPause;
    return;
  }
  // Tests the position the previous tick left, so the hand rests there, already at alpha 0, during
  // the pause.
  float x = hand.LocalPosition().x;
  if (IsSwipeFinished(x)) {
    _swipeStartPositionWait = SwipeFinishedPause;
    return;
  }
  // The step grows with the time since the sweep began, so the hand accelerates; it is counted
  // per frame, not per second, as the hint was tuned at 60 frames a second.
  engine::Vec3 step = hand.Right() * (t * SwipeUnitsPerFramePerSecond);
  bool rightwards = _tutorialType == TutorialType::SwipeRightStart;
  hand.SetLocalPosition(rightwards ? hand.LocalPosition() + step : hand.LocalPosition() - step);
  x = hand.LocalPosition().x;
  // Opaque up to the middle, then fading with distance: at half of SwipeStartX alpha is 0.5, and
  // beyond SwipeStartX the min keeps it at 0.
  if (IsSwipeHalfWay(x)) SetAlpha(*_swipeImage, 1.0f - std::min(std::abs(x) / SwipeStartX, 1.0f));
}

bool TutorialBehaviour::IsSwipeFinished(float x) const {
  return _tutorialType == TutorialType::SwipeRightStart ? x > SwipeStartX : x < -SwipeStartX;
}

bool TutorialBehaviour::IsSwipeHalfWay(float x) const {
  return _tutorialType == TutorialType::SwipeRightStart ? x > 0.0f : x < 0.0f;
}

void TutorialBehaviour::SetAlpha(engine::Image& image, float alpha) {
  engine::Color colour = image.GetColor();
  colour.a = alpha;
  image.SetColor(colour);
}

void TutorialBehaviour::SetScale(engine::Image& image, float scale) {
  image.GetTransform().SetLocalScale({scale, scale, 1.0f});
}
