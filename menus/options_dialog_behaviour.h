#pragma once
#include "platform/scene/component.h"

namespace engine {
class Toggle;
}

// The options dialog: toggles for the PostScores, Sound, ReduceMotion and Ghost settings, written
// as they change.
class OptionsDialogBehaviour : public engine::Component {
 public:
  engine::Toggle* PostScoreToggle = nullptr;
  engine::Toggle* SoundToggle = nullptr;
  engine::Toggle* ReduceMotionToggle = nullptr;
  engine::Toggle* GhostToggle = nullptr;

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

  bool IsOpen() const { return _isOpen; }

 private:
  bool _isOpen = false;
};
