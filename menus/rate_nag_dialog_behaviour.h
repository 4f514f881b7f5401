#pragma once
#include "platform/scene/component.h"

// The prompt to rate the game, opened by the main menu at its 14th, 28th, 56th and 112th start.
class RateNagDialogBehaviour : public engine::Component {
 public:
  void Reflect(engine::FieldBinder& f) override;
  void FrameTick() override;

  void Open();
  void Close();
  // Marks the game rated, opens the store page and closes.
  void YesClicked();
  void NoClicked();

  bool IsOpen() const { return _isOpen; }

 private:
  bool _isOpen = false;
};
