/*
 * Asks the player to rate the game. Yes stores the rated flag, after which the main menu's RateNag
 * returns before it counts a start or opens this dialog. No and the back key store nothing, so a
 * later start can ask again.
 */
#include "menus/rate_nag_dialog_behaviour.h"

#include "core/app_settings.h"
#include "menus/dialog_back_key.h"
#include "menus/store_links.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/system/application.h"

void RateNagDialogBehaviour::Reflect(engine::FieldBinder& f) {
  f.Handler("YesClicked", [this] { YesClicked(); });
  f.Handler("NoClicked", [this] { NoClicked(); });
}

void RateNagDialogBehaviour::FrameTick() {
  if (_isOpen && TakeBackKeyPress(*this)) Close();
}

void RateNagDialogBehaviour::Open() {
  Object().SetActive(true);
  _isOpen = true;
}

void RateNagDialogBehaviour::Close() {
  Object().SetActive(false);
  _isOpen = false;
}

void RateNagDialogBehaviour::YesClicked() {
  AppSettings::SetHasRated(true);
  engine::Application::OpenURL(StoreLinks::StorePage());
  Close();
}

void RateNagDialogBehaviour::NoClicked() { Close(); }
