#include "menus/menu_behaviour.h"

#include "core/app_settings.h"
#include "core/scene_names.h"
#include "menus/about_dialog_behaviour.h"
#include "menus/message_dialog_behaviour.h"
#include "menus/options_dialog_behaviour.h"
#include "menus/rate_nag_dialog_behaviour.h"
#include "menus/store_links.h"
#include "platform/engine/engine.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/system/application.h"
#include "platform/system/game_services.h"
#include "services/ad_behaviour.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>

void MenuBehaviour::Reflect(engine::FieldBinder& f) {
  SceneLoaderBehaviour::Reflect(f);
  f.Field("AboutDialog", AboutDialog, engine::Require<AboutDialogBehaviour>());
  f.Field("RateNagDialog", RateNagDialog, engine::Require<RateNagDialogBehaviour>());
  f.Field("OptionsDialog", OptionsDialog, engine::Require<OptionsDialogBehaviour>());
  f.Field("MessageDialog", MessageDialog, engine::Require<MessageDialogBehaviour>());
  f.Field("SignInButton", SignInButton, engine::Require<>());
  f.Field("OnlineButton", OnlineButton, engine::Require<>());
  f.Handler("PlayClicked", [this] { PlayClicked(); });
  f.Handler("ScoresClicked", [this] { ScoresClicked(); });
  f.Handler("OnlineClicked", [this] { OnlineClicked(); });
  f.Handler("SignInClicked", [this] { SignInClicked(); });
  f.Handler("AboutClicked", [this] { AboutClicked(); });
  f.Handler("OptionsClicked", [this] { OptionsClicked(); });
  f.Handler("RateClicked", [this] { RateClicked(); });
}

// ---- Start -------------------------------------------------------------------------------------

void MenuBehaviour::Start() {
  FetchDialogs();
  ShowSignInState(engine::GameServices::Current().IsAuthenticated());
  RenewAdObject();
  RateNag();
  SignInAtStart();
}

void MenuBehaviour::FetchDialogs() {
  _aboutDialog = AboutDialog->GetComponent<AboutDialogBehaviour>();
  _rateNagDialog = RateNagDialog->GetComponent<RateNagDialogBehaviour>();
  _optionsDialog = OptionsDialog->GetComponent<OptionsDialogBehaviour>();
  _messageDialog = MessageDialog->GetComponent<MessageDialogBehaviour>();
}

void MenuBehaviour::ShowSignInState(bool signedIn) {
  SignInButton->SetActive(!signedIn);
  OnlineButton->SetActive(signedIn);
}

// Each start of the main menu starts the ads afresh: the old controller's banner goes with it.
void MenuBehaviour::RenewAdObject() {
  engine::Scene& scene = GetScene();
  if (engine::SceneObject* old = scene.Find(AdBehaviour::ObjectName)) {
    if (auto* ads = old->GetComponent<AdBehaviour>()) ads->DestroyBanner();
    scene.Destroy(*old);
  }
  engine::SceneObject& object = scene.CreateObject(AdBehaviour::ObjectName);
  object.AddComponent<AdBehaviour>();
  object.MarkPersistent();
}

void MenuBehaviour::RateNag() {
  if (AppSettings::HasRated()) return;
  int starts = AppSettings::RateNagCounter();
  // The stored count comes from a file: at the top of the range it stays there.
  if (starts < std::numeric_limits<int>::max()) AppSettings::SetRateNagCounter(starts + 1);
  if (std::find(std::begin(RateNagStarts), std::end(RateNagStarts), starts) != std::end(RateNagStarts)) {
    _rateNagDialog->Open();
  }
}

// Signs in at every start, also when the platform says the player is signed in already.
void MenuBehaviour::SignInAtStart() {
  auto& services = engine::GameServices::Current();
  services.Activate();
  services.SignIn(WhileAlive([this](bool success) { SignInFinished(success); }));
}

void MenuBehaviour::SignInFinished(bool success) {
  if (success) ShowSignInState(true);
}

// ---- Frame tick --------------------------------------------------------------------------------

// The back key quits in the frame it goes down: a press a dialog answered is taken by the dialog,
// and a key still held afterwards does not quit either.
void MenuBehaviour::FrameTick() {
  if (!IsDialogOpen() && engine::EngineOf(*this).GetInput().BackKeyDown()) engine::Application::Quit();
  SceneLoaderBehaviour::FrameTick();
}

bool MenuBehaviour::IsDialogOpen() const {
  return (_optionsDialog && _optionsDialog->IsOpen()) || (_aboutDialog && _aboutDialog->IsOpen()) ||
         (_rateNagDialog && _rateNagDialog->IsOpen()) || (_messageDialog && _messageDialog->IsOpen());
}

// ---- Buttons -----------------------------------------------------------------------------------

void MenuBehaviour::PlayClicked() { LoadScene(SceneNames::StageSelect); }

void MenuBehaviour::ScoresClicked() {
  auto& services = engine::GameServices::Current();
  bool signedIn = services.IsAuthenticated();
  services.Activate();
  if (signedIn) {
    services.ShowLeaderboards();
    return;
  }
  services.SignIn(WhileAlive([this](bool) {
    auto& platform = engine::GameServices::Current();
    platform.ShowLeaderboards();
    ShowSignInState(platform.IsAuthenticated());
  }));
}

void MenuBehaviour::OnlineClicked() {
  _messageDialog->Open("Online", "You are logged in as " + engine::GameServices::Current().UserName());
}

void MenuBehaviour::SignInClicked() {
  auto& services = engine::GameServices::Current();
  if (services.IsAuthenticated()) return;
  try {
    services.Activate();
    services.SignIn(WhileAlive([this](bool success) { SignInClickedFinished(success); }));
  } catch (const std::exception&) {
    // A platform that cannot start a sign-in leaves the buttons as they are.
  }
}

// A sign-in the player asked for says when it fails; the one made at start stays quiet.
void MenuBehaviour::SignInClickedFinished(bool success) {
  ShowSignInState(success);
  if (!success && !IsDialogOpen()) _messageDialog->Open(SignInFailedHeader, SignInFailedMessage);
}

void MenuBehaviour::AboutClicked() { _aboutDialog->Open(); }

void MenuBehaviour::OptionsClicked() { _optionsDialog->Open(); }

void MenuBehaviour::RateClicked() {
  AppSettings::SetHasRated(true);
  engine::Application::OpenURL(StoreLinks::StorePage());
}
