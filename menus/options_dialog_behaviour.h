#pragma once
#include "platform/scene/component.h"

#include <vector>

namespace engine {
class Toggle;
}

// The options dialog: toggles for the PostScores, Sound, ReduceMotion, Ghost and Haptics settings
// and a choice of the game speed, each written as it changes.
class OptionsDialogBehaviour : public engine::Component {
 public:
  engine::Toggle* PostScoreToggle = nullptr;
  engine::Toggle* SoundToggle = nullptr;
  engine::Toggle* ReduceMotionToggle = nullptr;
  engine::Toggle* GhostToggle = nullptr;
  // The game speed's choices, one a speed in the order of AppSettings::GameSpeeds (100, 80, 60 %):
  // exactly one is on.
  std::vector<engine::Toggle*> SpeedToggles;
  engine::Toggle* HapticsToggle = nullptr;

  void Reflect(engine::FieldBinder& f) override;
  void FrameTick() override;

  // Shows the stored settings on the toggles (post scores, sound, reduce motion, then the ghost),
  // then opens.
  void Open();
  void Close();
  void CloseClicked();
  // Bound to the toggles' value-changed events.
  void TogglePostScoreChanged();
  void ToggleSoundChanged();
  void ToggleReduceMotionChanged();
  void ToggleGhostChanged();
  void ToggleHapticsChanged();
  // A speed's toggle was clicked: that speed is chosen, whichever state the click left it in.
  void SpeedChosen(int percent);

  bool IsOpen() const { return _isOpen; }

 private:
  // Turns on the toggle of `percent` and off the others, without writing anything.
  void ShowSpeed(int percent);

  bool _isOpen = false;
};
