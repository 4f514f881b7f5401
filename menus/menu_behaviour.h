#pragma once
#include "menus/scene_loader_behaviour.h"

namespace engine {
class SceneObject;
}

class AboutDialogBehaviour;
class MessageDialogBehaviour;
class OptionsDialogBehaviour;
class RateNagDialogBehaviour;

// The main menu, and the place of the game's start-up work, done at every start of its scene:
// the ad object made anew, the start counted for the rate prompt, the game-services platform
// activated and the player signed in. Its buttons lead to play, the leaderboards, sign-in, the
// online message, about, options and the store page; the back key quits with no dialog open.
class MenuBehaviour : public SceneLoaderBehaviour {
 public:
  // The starts of the main menu (counted from 0) at which the rate prompt opens.
  static constexpr int RateNagStarts[] = {13, 27, 55, 111};
  // What the message dialog says when a sign-in the player asked for fails.
  static constexpr const char* SignInFailedHeader = "Not signed in";
  static constexpr const char* SignInFailedMessage = "Could not sign in. Check the connection and try again.";

  // Designer-set: the objects carrying the four dialogs, and the two sign-in state buttons.
  engine::SceneObject* AboutDialog = nullptr;
  engine::SceneObject* RateNagDialog = nullptr;
  engine::SceneObject* OptionsDialog = nullptr;
  engine::SceneObject* MessageDialog = nullptr;
  engine::SceneObject* SignInButton = nullptr;  // shown while signed out
  engine::SceneObject* OnlineButton = nullptr;  // shown while signed in

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;
  // Quits on the back key with no dialog open, then the loader's frame tick.
  void FrameTick() override;

  void PlayClicked();
  void ScoresClicked();
  void OnlineClicked();
  void SignInClicked();
  void AboutClicked();
  void OptionsClicked();
  void RateClicked();
  // The completion of the sign-in made at start.
  void SignInFinished(bool success);

  bool IsDialogOpen() const;

 private:
  void FetchDialogs();
  void ShowSignInState(bool signedIn);
  void RenewAdObject();
  void RateNag();
  void SignInAtStart();
  void SignInClickedFinished(bool success);

  AboutDialogBehaviour* _aboutDialog = nullptr;
  RateNagDialogBehaviour* _rateNagDialog = nullptr;
  OptionsDialogBehaviour* _optionsDialog = nullptr;
  MessageDialogBehaviour* _messageDialog = nullptr;
};
