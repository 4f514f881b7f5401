#include "actors/actor_components.h"

#include "actors/ball_behaviour.h"
#include "actors/die_sensor_behaviour.h"
#include "actors/goal_behaviour.h"
#include "actors/goal_box_sensor_behaviour.h"
#include "actors/gravity_tap_tutorial_sensor_behaviour.h"
#include "platform/scene/component_registry.h"

void RegisterActorComponents(engine::ComponentRegistry& registry) {
  registry.Register<BallBehaviour>();
  registry.Register<GoalBehaviour>();
  registry.Register<GoalBoxSensorBehaviour>();
  registry.Register<DieSensorBehaviour>();
  registry.Register<GravityTapTutorialSensorBehaviour>();
}
