/*
 * Keeps the visibility of the dialog's scene object and the _isOpen flag in step by changing both
 * in Open and Close, where the OK button and the back key also end.
 */
#include "menus/message_dialog_behaviour.h"

#include "menus/dialog_back_key.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"

void MessageDialogBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("HeaderText", HeaderText);
  f.Field("MessageText", MessageText);
  f.Handler("OkClicked", [this] { OkClicked(); });
}

void MessageDialogBehaviour::FrameTick() {
  if (_isOpen && TakeBackKeyPress(*this)) Close();
}

void MessageDialogBehaviour::Open(const std::optional<std::string>& header, const std::optional<std::string>& message) {
  // An absent value leaves that label's previous text standing.
  if (header && HeaderText) HeaderText->SetText(*header);
  if (message && MessageText) MessageText->SetText(*message);
  Object().SetActive(true);
  _isOpen = true;
}

void MessageDialogBehaviour::Close() {
  Object().SetActive(false);
  _isOpen = false;
}

void MessageDialogBehaviour::OkClicked() { Close(); }
