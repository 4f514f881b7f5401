#pragma once
#include "platform/scene/component.h"

// The about dialog: the feedback mail, the maker's web page and the privacy policy.
class AboutDialogBehaviour : public engine::Component {
 public:
  void Reflect(engine::FieldBinder& f) override;
  void FrameTick() override;

  void Open();
  void Close();
  void CloseClicked();
  void MailClicked();
  void WebClicked();
  void PrivacyClicked();

  bool IsOpen() const { return _isOpen; }

 private:
  bool _isOpen = false;
};
