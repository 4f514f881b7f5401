/*
 * Fills the stage buttons from the saved progress and leads on to other scenes. Start loads the
 * progress once, hands each button its counts and lock state, then subscribes to its click. The
 * chosen stage does not pass through here, as the button has already put it in
 * Game::GlobalSelectedStage.
 */
#include "menus/stage_select_canvas_behaviour.h"

#include "core/game.h"
#include "core/level_score_repository.h"
#include "core/scene_names.h"
#include "menus/stage_select_behaviour.h"
#include "platform/engine/engine.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "services/ad_behaviour.h"

void StageSelectCanvasBehaviour::Reflect(engine::FieldBinder& f) {
  SceneLoaderBehaviour::Reflect(f);
  f.Field("StageSelectButtons", StageSelectButtons, engine::Require<StageSelectBehaviour>(Game::StageCount));
  f.Handler("MainMenuClicked", [this] { MainMenuClicked(); });
}

void StageSelectCanvasBehaviour::Start() {
  // The banner is optional: without the ad object or its component the screen carries on.
  if (engine::SceneObject* ads = GetScene().Find(AdBehaviour::ObjectName)) {
    if (auto* adBehaviour = ads->GetComponent<AdBehaviour>()) adBehaviour->ShowBanner();
  }
  LevelScoreRepository repository;
  repository.LoadForDisplay();  // damaged progress shows what can be read, never fails
  for (int stage = 1; stage <= Game::StageCount; ++stage) {
    // Stage 1 sits in element 0. The result is used unchecked, relying on the component that
    // Reflect requires.
    auto* button = StageSelectButtons[static_cast<size_t>(stage - 1)]->GetComponent<StageSelectBehaviour>();
    button->Initialize(repository.GetStageLevelsFinishedCount(stage), repository.GetStageStarsCount(stage),
                       !repository.IsStageOpen(stage));
    button->StageSelectClickedHandler.Subscribe(this,
                                                &StageSelectCanvasBehaviour::ButtonBehaviour_StageSelectClickedHandler);
  }
}

void StageSelectCanvasBehaviour::FrameTick() {
  SceneLoaderBehaviour::FrameTick();
  if (engine::EngineOf(*this).GetInput().BackKeyDown()) LoadScene(SceneNames::MainMenu);
}

void StageSelectCanvasBehaviour::MainMenuClicked() { LoadScene(SceneNames::MainMenu); }

void StageSelectCanvasBehaviour::ButtonBehaviour_StageSelectClickedHandler(engine::Component*,
                                                                           const engine::EventArgs&) {
  LoadScene(SceneNames::LevelSelect);
}
