#pragma once
#include "platform/scene/component.h"

namespace engine {
class Toggle;
}

// The options dialog: toggles for the PostScores, Sound and Ghost settings, written as they change.
class OptionsDialogBehaviour : public engine::Component {
 public:
  engine::Toggle* PostScoreToggle = nullptr;
  engine::Toggle* SoundToggle = nullptr;
  engine::Toggle* GhostToggle = nullptr;  // optional

  void Reflect(engine::FieldBinder& f) override;
  void FrameTick() override;

  // Shows the stored settings on the toggles (post scores first, then sound), then opens.
  void Open();
  void Close();
  void CloseClicked();
  // Bound to the toggles' value-changed events.
  void TogglePostScoreChanged();
  void ToggleSoundChanged();
  void ToggleGhostChanged();

  bool IsOpen() const { return _isOpen; }

 private:
  bool _isOpen = false;
};
