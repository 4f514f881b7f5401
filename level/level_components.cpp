/*
 * Adds the level's camera and canvas behaviours to the component registry the caller passes in.
 */
#include "level/level_components.h"

#include "level/camera_behaviour.h"
#include "level/canvas_behaviour.h"
#include "platform/scene/component_registry.h"

void RegisterLevelComponents(engine::ComponentRegistry& registry) {
  registry.Register<CameraBehaviour>();
  registry.Register<CanvasBehaviour>();
}
