#pragma once
#include "overlays/tutorial_type.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace engine {
class FieldBinder;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// Where a level keeps the hints' caption: the middle of the screen, or a band above or below it
// that the level's start view leaves clear of its goal, death zones and mechanisms.
enum class CaptionBand {
  Middle = 0,
  Top = 1,
  Bottom = 2,
};
inline constexpr std::initializer_list<const char*> CaptionBandNames = {"Middle", "Top", "Bottom"};

// The hint layer over a level: a hand sweeping across the screen with "Swipe to start" until
// the launch swipe, and on tutorial levels a tapping hand with an expanding ring and "Tap to
// invert gravity". Both loop, each loop ending in a 4 s pause; the level controller starts and
// stops them. All motion runs in frame ticks.
class TutorialBehaviour : public engine::Component {
 public:
  // Designer-set.
  engine::Image* TapHandImage = nullptr;
  engine::Image* TapCircleImage = nullptr;
  engine::Image* SwipeRightToLeftImage = nullptr;  // used by SwipeRightStart
  engine::Image* SwipeLeftToRightImage = nullptr;  // used by SwipeLeftStart
  engine::Text* Text = nullptr;
  engine::RectTransform* CaptionPanel = nullptr;  // the panel behind Text, placed by CaptionBand
  ::CaptionBand CaptionBand = ::CaptionBand::Middle;
  // Pauses left, seconds; set by the component itself (public so a scene can inspect them).
  float _animateWait = 0.0f;
  float _swipeStartPositionWait = 0.0f;

  // Sweep: starts at local x -/+350, half way at 0, finished beyond +/-350 (UI units).
  static constexpr float SwipeStartX = 350.0f;
  // The hand moves this many units per frame for each second since the sweep began.
  static constexpr float SwipeUnitsPerFramePerSecond = 20.0f;
  static constexpr float SwipeFinishedPause = 0.5f;  // seconds
  static constexpr float LoopPause = 4.0f;           // seconds

  // The caption panel's anchored height in each band, reference pixels from the middle of the
  // canvas. In a start view the middle band lies over the face about 8 to 9 units up, the top one
  // about 16 (below the HUD's corner panels, also while they stand below the banner after a
  // death) and the bottom one about 2 (above the reset button).
  static float CaptionHeight(::CaptionBand band);

  void Reflect(engine::FieldBinder& f) override;
  void FrameTick() override;

  // Shows the overlay and starts the given hint from its beginning.
  void StartTutorial(TutorialType tutorialType);
  // Hides the overlay and stops the animation.
  void StopTutorial();

  bool IsAnimating() const { return _isAnimating; }
  TutorialType CurrentType() const { return _tutorialType; }

 private:
  void StartTapTutorial();
  void StartSwipeTutorial();
  void PlaceCaption();
  void StepTapTutorial(float t);
  void StepSwipeTutorial(float t);
  bool IsSwipeFinished(float x) const;
  bool IsSwipeHalfWay(float x) const;
  static void SetAlpha(engine::Image& image, float alpha);
  static void SetScale(engine::Image& image, float scale);

  bool _isAnimating = false;
  TutorialType _tutorialType = TutorialType::SwipeRightStart;
  float _currentLerpTime = 0.0f;  // seconds since the current phase began
  engine::Vec3 _startPositionSwipe{0.0f};
  engine::Image* _swipeImage = nullptr;
  bool _isAnimatingTapOn = true;

  const float _tapOnLerpTime = 0.2f;  // seconds
  const float _tapOffLerpTime = 0.5f;
  const float _tapHandStartScale = 1.1f;
  const float _tapHandEndScale = 0.7f;
  const float _circleStartScale = 0.3f;
  const float _circleEndScale = 2.2f;
};
