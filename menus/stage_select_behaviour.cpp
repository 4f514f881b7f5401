/*
 * Draws one stage button as open or locked and reports its click. Start writes the texts that
 * depend on Stage alone, while Initialize brings the lock state and the counts. The two share
 * _isLocked, which Initialize writes and Start reads. A click leaves the stage number in
 * Game::GlobalSelectedStage before the event goes out.
 */
#include "menus/stage_select_behaviour.h"

#include "core/game.h"
#include "core/level_score_repository.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <string>

void StageSelectBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("Stage", Stage);
  f.Check("Stage", Stage >= 1 && Stage <= Game::StageCount, "a stage number from 1 to 4");
  f.Field("LockImage", LockImage, engine::Require<>());
  f.Field("PlayImage", PlayImage, engine::Require<>());
  f.Field("StageImages", StageImages, engine::Require<>(Game::StageCount));
  f.Field("BoxText", BoxText, engine::Require<>());
  f.Field("StarText", StarText, engine::Require<>());
  f.Field("LockedStageText", LockedStageText, engine::Require<>());
  f.Field("UnlockText", UnlockText, engine::Require<>());
  f.Handler("StageSelectClicked", [this] { StageSelectClicked(); });
}

// The screen may initialise the button before or after this start: a locked stage keeps its
// picture hidden either way and shows its lock and title.
void StageSelectBehaviour::Start() {
  HideStageImages();
  if (!_isLocked) ShowStageImage();
  LockedStageText->SetText("Stage " + std::to_string(Stage));
  UnlockText->SetText("Finish " + std::to_string(LevelScoreRepository::LevelsToOpenStage(Stage)) + " levels");
  UnlockText->Object().SetActive(_isLocked);
}

void StageSelectBehaviour::Initialize(int boxCount, int starCount, bool isLocked) {
  _isLocked = isLocked;
  // ShowStageImage only switches one picture on, so all of them are switched off first.
  HideStageImages();
  if (isLocked) {
    LockedStageText->Object().SetActive(true);
    UnlockText->Object().SetActive(true);
    LockImage->Object().SetActive(true);
    PlayImage->Object().SetActive(false);
    SetClickable(false);
    BoxText->SetText("0/12");
    StarText->SetText("0/36");
    return;
  }
  ShowStageImage();
  LockedStageText->Object().SetActive(false);
  UnlockText->Object().SetActive(false);
  LockImage->Object().SetActive(false);
  PlayImage->Object().SetActive(true);
  SetClickable(true);
  BoxText->SetText(std::to_string(boxCount) + "/12");
  StarText->SetText(std::to_string(starCount) + "/36");
}

void StageSelectBehaviour::StageSelectClicked() {
  // Stored before the event is raised, because the stage screen's handler calls LoadScene without
  // looking at the sender.
  Game::GlobalSelectedStage = Stage;
  StageSelectClickedHandler.Raise(this);
}

void StageSelectBehaviour::HideStageImages() {
  for (auto* image : StageImages) image->Object().SetActive(false);
}

void StageSelectBehaviour::ShowStageImage() {
  // Stage 4 gives index 3. A Stage of 0 would wrap to a huge index, and the test on Stage itself
  // rejects it too; with no matching element, no picture is shown.
  size_t index = static_cast<size_t>(Stage - 1);
  if (Stage >= 1 && index < StageImages.size()) StageImages[index]->Object().SetActive(true);
}

void StageSelectBehaviour::SetClickable(bool clickable) {
  // An object without a Button component is left as it is.
  if (auto* button = Object().GetComponent<engine::Button>()) button->SetEnabled(clickable);
}
