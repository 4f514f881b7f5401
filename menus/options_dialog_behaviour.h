#pragma once
#include "platform/scene/component.h"

namespace engine {
class Toggle;
}

// The options dialog: two toggles for the PostScores and Sound settings, written as they change.
class OptionsDialogBehaviour : public engine::Component {
 public:
  engine::Toggle* PostScoreToggle = nullptr;
  engine::Toggle* SoundToggle = nullptr;

  void Reflect(engine::FieldBinder& f) override;
  void FrameTick() override;

  // Shows the stored settings on the toggles (post scores first, then sound), then opens.
  void Open();
  void Close();
  void CloseClicked();
  // Bound to the toggles' value-changed events.
  void TogglePostScoreChanged();
  void ToggleSoundChanged();

  bool IsOpen() const { return _isOpen; }

 private:
  bool _isOpen = false;
};
