/*
 * Runs the level screen and pages it in place. The current stage is held in
 * Game::GlobalSelectedStage, so Start and both paging handlers set that first and then refresh the
 * level buttons, the paging buttons and the title from it. Progress is read through two
 * repositories: a fresh one for each fill of the level buttons, and the member loaded in Start,
 * which decides whether the next stage is open. A click on a level arrives through the button's
 * event and ends in LoadScene.
 */
#include "menus/level_select_canvas_behaviour.h"

#include "core/assisted_results.h"
#include "core/game.h"
#include "core/scene_names.h"
#include "menus/level_select_behaviour.h"
#include "platform/engine/engine.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/ad_behaviour.h"

void LevelSelectCanvasBehaviour::CheckBuilt(engine::SceneCheck& check) const {
  SceneLoaderBehaviour::CheckBuilt(check);
  for (size_t i = 0; i < LevelSelectButtons.size(); ++i) {
    // Each pair is compared once. The path counts from 0 and the message from 1: buttons 3 and 1
    // being the same object is reported at "LevelSelectButtons/3" as naming button 2 again.
    for (size_t j = 0; j < i; ++j) {
      check.Require("LevelSelectButtons/" + std::to_string(i), LevelSelectButtons[i] != LevelSelectButtons[j],
                    "names the object of button " + std::to_string(j + 1) + " again");
    }
  }
}

void LevelSelectCanvasBehaviour::Reflect(engine::FieldBinder& f) {
  SceneLoaderBehaviour::Reflect(f);
  // InitializeLevelButtons relies on this count and component: it indexes up to LevelsPerStage and
  // uses each LevelSelectBehaviour without a null check.
  f.Field("LevelSelectButtons", LevelSelectButtons, engine::Require<LevelSelectBehaviour>(Game::LevelsPerStage));
  f.Field("NextStageButton", NextStageButton, engine::Require<engine::Button>());
  f.Field("PreviousStageButton", PreviousStageButton, engine::Require<engine::Button>());
  f.Field("StageText", StageText, engine::Require<engine::Text>());
  f.Handler("NextStageClicked", [this] { NextStageClicked(); });
  f.Handler("PreviousStageClicked", [this] { PreviousStageClicked(); });
  f.Handler("StagesClicked", [this] { StagesClicked(); });
}

void LevelSelectCanvasBehaviour::Start() {
  // The ad object is made by the main menu and persists across scenes; without it, or without a
  // banner view, the screen simply starts with no banner call.
  if (engine::SceneObject* ads = GetScene().Find(AdBehaviour::ObjectName)) {
    if (auto* adBehaviour = ads->GetComponent<AdBehaviour>(); adBehaviour && adBehaviour->HasBannerView()) {
      adBehaviour->ShowBanner();
    }
  }
  // Stage numbers start at 1. Stage 0 would give the buttons the levels -11 to 0.
  if (Game::GlobalSelectedStage == 0) Game::GlobalSelectedStage = 1;
  // Damaged progress shows what can be read; every level still gets a record to show.
  _levelScoreRepository.LoadForDisplay();
  InitializeLevelButtons();
  EnableDisablePreviousNextStageButtons();
  UpdateStageText();
}

void LevelSelectCanvasBehaviour::FrameTick() {
  SceneLoaderBehaviour::FrameTick();
  if (engine::EngineOf(*this).GetInput().BackKeyDown()) LoadScene(SceneNames::StageSelect);
}

// A fresh repository each time, so a page shows the progress as stored now.
void LevelSelectCanvasBehaviour::InitializeLevelButtons() {
  int stage = Game::GlobalSelectedStage;
  LevelScoreRepository repository;
  repository.LoadForDisplay();
  for (int i = 0; i < Game::LevelsPerStage; ++i) {
    // Level numbers run on across stages: with twelve a stage, stage 2 gives 24 - 11 + i, so 13 to
    // 24.
    int level = Game::LevelsPerStage * stage - (Game::LevelsPerStage - 1) + i;
    const LevelScore* record = repository.GetLevelScoreForNumber(level);
    auto* button = LevelSelectButtons[static_cast<size_t>(i)]->GetComponent<LevelSelectBehaviour>();
    bool isLocked = !repository.IsLevelOpen(level);
    button->Initialize(level, record ? record->Stars : 0, isLocked);
    // Has to follow Initialize, which hides the mark. A locked or unfinished level keeps it
    // hidden.
    if (!isLocked && record && record->IsFinished()) button->SetAssisted(AssistedResults::SpeedOf(level));
    // Paging reuses the same button objects, so they are subscribed on the first fill only.
    if (!_levelSelectClickedHandlerAdded) {
      button->LevelSelectClickedHandler.Subscribe(this,
                                                  &LevelSelectCanvasBehaviour::Behaviour_LevelSelectClickedHandler);
    }
  }
  _levelSelectClickedHandlerAdded = true;
}

void LevelSelectCanvasBehaviour::EnableDisablePreviousNextStageButtons() {
  int stage = Game::GlobalSelectedStage;
  PreviousStageButton->GetComponent<engine::Button>()->Interactable = stage > 1;
  // The range test comes first, so on the last stage the repository is not asked about a stage
  // beyond StageCount.
  NextStageButton->GetComponent<engine::Button>()->Interactable =
      stage <= Game::StageCount - 1 && _levelScoreRepository.IsStageOpen(stage + 1);
}

void LevelSelectCanvasBehaviour::UpdateStageText() {
  StageText->GetComponent<engine::Text>()->SetText("Stage " + std::to_string(Game::GlobalSelectedStage));
}

void LevelSelectCanvasBehaviour::NextStageClicked() {
  if (Game::GlobalSelectedStage <= Game::StageCount - 1) {
    // Changed before the refresh calls, which take no argument and read the stage from here.
    Game::GlobalSelectedStage += 1;
    InitializeLevelButtons();
  }
  EnableDisablePreviousNextStageButtons();
  UpdateStageText();
}

void LevelSelectCanvasBehaviour::PreviousStageClicked() {
  if (Game::GlobalSelectedStage > 1) {
    Game::GlobalSelectedStage -= 1;
    InitializeLevelButtons();
  }
  EnableDisablePreviousNextStageButtons();
  UpdateStageText();
}

void LevelSelectCanvasBehaviour::StagesClicked() { LoadScene(SceneNames::StageSelect); }

void LevelSelectCanvasBehaviour::Behaviour_LevelSelectClickedHandler(engine::Component*, const engine::EventArgs&) {
  LoadScene(SceneNames::Level(Game::GlobalSelectedLevel));
}
