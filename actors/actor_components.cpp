#include "actors/actor_components.h"

#include "actors/ball_behaviour.h"
#include "actors/die_sensor_behaviour.h"
#include "actors/goal_behaviour.h"
#include "actors/goal_box_sensor_behaviour.h"
#include "actors/gravity_tap_tutorial_sensor_behaviour.h"
#include "platform/scene/component_registry.h"

void RegisterActorComponents(engine::ComponentRegistry& registry) {
  registry.Register<BallBehaviour>("BallBehaviour");
  registry.Register<GoalBehaviour>("GoalBehaviour");
  registry.Register<GoalBoxSensorBehaviour>("GoalBoxSensorBehaviour");
  registry.Register<DieSensorBehaviour>("DieSensorBehaviour");
  registry.Register<GravityTapTutorialSensorBehaviour>("GravityTapTutorialSensorBehaviour");
}
