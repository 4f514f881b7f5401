/*
 * Mirrors the stored settings on toggles and writes each change straight back through AppSettings.
 * Open copies the settings to the toggles before it shows the dialog, so what they showed at an
 * earlier opening does not matter. The plain toggles save their own IsOn value, while the speed
 * toggles act as a group that is set again from the stored percentage after each choice. Closing
 * only hides the dialog, as there is nothing left to save.
 */
#include "menus/options_dialog_behaviour.h"

#include "core/app_settings.h"
#include "menus/dialog_back_key.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/toggle.h"

#include <iterator>

void OptionsDialogBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("PostScoreToggle", PostScoreToggle, engine::Require<>());
  f.Field("SoundToggle", SoundToggle, engine::Require<>());
  f.Field("ReduceMotionToggle", ReduceMotionToggle, engine::Require<>());
  f.Field("GhostToggle", GhostToggle, engine::Require<>());
  f.Handler("CloseClicked", [this] { CloseClicked(); });
  f.Handler("TogglePostScoreChanged", [this] { TogglePostScoreChanged(); });
  f.Handler("ToggleSoundChanged", [this] { ToggleSoundChanged(); });
  f.Handler("ToggleReduceMotionChanged", [this] { ToggleReduceMotionChanged(); });
  f.Handler("ToggleGhostChanged", [this] { ToggleGhostChanged(); });
  // ShowSpeed pairs toggles and speeds by index, so the list needs one toggle for each entry of
  // GameSpeeds, in the same order.
  f.Field("SpeedToggles", SpeedToggles, engine::Require<>(std::size(AppSettings::GameSpeeds)));
  f.Field("HapticsToggle", HapticsToggle, engine::Require<>());
  f.Handler("Speed100Chosen", [this] { SpeedChosen(100); });
  f.Handler("Speed80Chosen", [this] { SpeedChosen(80); });
  f.Handler("Speed60Chosen", [this] { SpeedChosen(60); });
  f.Handler("ToggleHapticsChanged", [this] { ToggleHapticsChanged(); });
}

void OptionsDialogBehaviour::FrameTick() {
  // The flag is tested first, so a closed dialog does not take a back key press meant for
  // something else.
  if (_isOpen && TakeBackKeyPress(*this)) Close();
}

// Showing the stored values is not a change by the player, so nothing is written back.
void OptionsDialogBehaviour::Open() {
  PostScoreToggle->SetIsOnWithoutNotify(AppSettings::PostScores());
  SoundToggle->SetIsOnWithoutNotify(AppSettings::Sound());
  ReduceMotionToggle->SetIsOnWithoutNotify(AppSettings::ReduceMotion());
  GhostToggle->SetIsOnWithoutNotify(AppSettings::Ghost());
  ShowSpeed(AppSettings::GameSpeedPercent());
  HapticsToggle->SetIsOnWithoutNotify(AppSettings::Haptics());
  Object().SetActive(true);
  _isOpen = true;
}

void OptionsDialogBehaviour::Close() {
  Object().SetActive(false);
  _isOpen = false;
}

void OptionsDialogBehaviour::CloseClicked() { Close(); }

void OptionsDialogBehaviour::TogglePostScoreChanged() { AppSettings::SetPostScores(PostScoreToggle->IsOn); }

void OptionsDialogBehaviour::ToggleSoundChanged() { AppSettings::SetSound(SoundToggle->IsOn); }

void OptionsDialogBehaviour::ToggleReduceMotionChanged() { AppSettings::SetReduceMotion(ReduceMotionToggle->IsOn); }

void OptionsDialogBehaviour::ToggleGhostChanged() { AppSettings::SetGhost(GhostToggle->IsOn); }

void OptionsDialogBehaviour::ToggleHapticsChanged() { AppSettings::SetHaptics(HapticsToggle->IsOn); }

void OptionsDialogBehaviour::SpeedChosen(int percent) {
  AppSettings::SetGameSpeedPercent(percent);
  // Sets the whole group again, since a click on the speed already chosen may have turned its
  // toggle off. The value is read back so that the toggles show what is stored.
  ShowSpeed(AppSettings::GameSpeedPercent());
}

void OptionsDialogBehaviour::ShowSpeed(int percent) {
  for (size_t i = 0; i < SpeedToggles.size() && i < std::size(AppSettings::GameSpeeds); ++i) {
    // For 80, the entries 100, 80 and 60 give off, on, off.
    SpeedToggles[i]->SetIsOnWithoutNotify(AppSettings::GameSpeeds[i] == percent);
  }
}
