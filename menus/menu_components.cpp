/*
 * Registers the component types used by the menu scenes, one call a type, including the loader
 * base that the screen controllers derive from.
 */
#include "menus/menu_components.h"

#include "menus/about_dialog_behaviour.h"
#include "menus/level_select_behaviour.h"
#include "menus/level_select_canvas_behaviour.h"
#include "menus/menu_behaviour.h"
#include "menus/message_dialog_behaviour.h"
#include "menus/options_dialog_behaviour.h"
#include "menus/rate_nag_dialog_behaviour.h"
#include "menus/scene_loader_behaviour.h"
#include "menus/stage_select_behaviour.h"
#include "menus/stage_select_canvas_behaviour.h"
#include "platform/scene/component_registry.h"
#include "services/ad_behaviour.h"

void RegisterMenuComponents(engine::ComponentRegistry& registry) {
  registry.Register<SceneLoaderBehaviour>();
  registry.Register<MenuBehaviour>();
  registry.Register<MessageDialogBehaviour>();
  registry.Register<OptionsDialogBehaviour>();
  registry.Register<AboutDialogBehaviour>();
  registry.Register<RateNagDialogBehaviour>();
  registry.Register<StageSelectCanvasBehaviour>();
  registry.Register<StageSelectBehaviour>();
  registry.Register<LevelSelectCanvasBehaviour>();
  registry.Register<LevelSelectBehaviour>();
  // Comes from services rather than menus, but belongs with these: MenuBehaviour adds it to the ad
  // object it creates at each start, and the level screen looks it up there.
  registry.Register<AdBehaviour>();
}
