#include "menus/options_dialog_behaviour.h"

#include "core/app_settings.h"
#include "menus/dialog_back_key.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/toggle.h"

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
}

void OptionsDialogBehaviour::FrameTick() {
  if (_isOpen && TakeBackKeyPress(*this)) Close();
}

// Showing the stored values is not a change by the player, so nothing is written back.
void OptionsDialogBehaviour::Open() {
  PostScoreToggle->SetIsOnWithoutNotify(AppSettings::PostScores());
  SoundToggle->SetIsOnWithoutNotify(AppSettings::Sound());
  ReduceMotionToggle->SetIsOnWithoutNotify(AppSettings::ReduceMotion());
  GhostToggle->SetIsOnWithoutNotify(AppSettings::Ghost());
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
