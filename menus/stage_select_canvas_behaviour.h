#pragma once
#include "menus/scene_loader_behaviour.h"
#include "platform/scene/event.h"

#include <vector>

namespace engine {
class SceneObject;
}

// The stage screen: four stage buttons with their progress, leading to the level screen; the
// main-menu button and the back key lead back. Shows the banner.
class StageSelectCanvasBehaviour : public SceneLoaderBehaviour {
 public:
  // Designer-set: the four stage buttons in stage order, each with a StageSelectBehaviour.
  std::vector<engine::SceneObject*> StageSelectButtons;

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;
  // The loader's frame tick, then the back key to the main menu.
  void FrameTick() override;

  void MainMenuClicked();
  void ButtonBehaviour_StageSelectClickedHandler(engine::Component* sender, const engine::EventArgs& args);
};
