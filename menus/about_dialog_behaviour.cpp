/*
 * Shows and hides the about dialog and opens its links. Reflect binds the click handlers by name,
 * Open and Close switch the object's active state together with _isOpen, and FrameTick closes an
 * open dialog on the back key.
 */
#include "menus/about_dialog_behaviour.h"

#include "core/game_config.h"
#include "menus/dialog_back_key.h"
#include "menus/store_links.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/system/application.h"

void AboutDialogBehaviour::Reflect(engine::FieldBinder& f) {
  f.Handler("CloseClicked", [this] { CloseClicked(); });
  f.Handler("MailClicked", [this] { MailClicked(); });
  f.Handler("WebClicked", [this] { WebClicked(); });
  f.Handler("PrivacyClicked", [this] { PrivacyClicked(); });
}

void AboutDialogBehaviour::FrameTick() {
  // _isOpen is tested first, because TakeBackKeyPress consumes the press and a closed dialog must
  // leave it for others.
  if (_isOpen && TakeBackKeyPress(*this)) Close();
}

void AboutDialogBehaviour::Open() {
  Object().SetActive(true);
  _isOpen = true;
}

void AboutDialogBehaviour::Close() {
  Object().SetActive(false);
  _isOpen = false;
}

void AboutDialogBehaviour::CloseClicked() { Close(); }

void AboutDialogBehaviour::MailClicked() { engine::Application::OpenURL(StoreLinks::FeedbackMail()); }

void AboutDialogBehaviour::WebClicked() { engine::Application::OpenURL(GameConfig::MakerWebPage); }

void AboutDialogBehaviour::PrivacyClicked() { engine::Application::OpenURL(GameConfig::PrivacyPolicyPage); }
