#pragma once
#include "core/level_score_repository.h"
#include "menus/scene_loader_behaviour.h"
#include "platform/scene/event.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
}  // namespace engine

// The level screen: the twelve levels of the selected stage with their stars or locks, paging
// between stages in place; a level button loads its level, the stages button and the back key
// lead back to the stage screen. Shows the banner. A chosen level whose scene file cannot be loaded
// (a damaged installation) leaves the player on this screen, the loader logging why.
class LevelSelectCanvasBehaviour : public SceneLoaderBehaviour {
 public:
  // Designer-set.
  std::vector<engine::SceneObject*> LevelSelectButtons;  // twelve, in level order
  engine::SceneObject* NextStageButton = nullptr;
  engine::SceneObject* PreviousStageButton = nullptr;
  engine::SceneObject* StageText = nullptr;  // carries the stage title's label

  void Reflect(engine::FieldBinder& f) override;
  // Twelve buttons, twelve objects: one named twice would show two levels on one button.
  void CheckBuilt(engine::SceneCheck& check) const override;
  void Start() override;
  // The loader's frame tick, then the back key to the stage screen.
  void FrameTick() override;

  void NextStageClicked();
  void PreviousStageClicked();
  void StagesClicked();
  void Behaviour_LevelSelectClickedHandler(engine::Component* sender, const engine::EventArgs& args);

 private:
  void InitializeLevelButtons();
  void EnableDisablePreviousNextStageButtons();
  void UpdateStageText();

  bool _levelSelectClickedHandlerAdded = false;
  LevelScoreRepository _levelScoreRepository;
};
