/*
 * Hands seventeen actor component types to the registry the caller passes in, with one templated
 * call per type. The type is the only thing each call supplies, so the header of every component
 * is included here. The list is written out by hand: a new component needs both its include and
 * its own line, or this function leaves it unregistered.
 */
#include "actors/actor_components.h"

#include "actors/ball_behaviour.h"
#include "actors/button_behaviour.h"
#include "actors/button_sensor_behaviour.h"
#include "actors/die_sensor_behaviour.h"
#include "actors/door_behaviour.h"
#include "actors/goal_behaviour.h"
#include "actors/goal_box_sensor_behaviour.h"
#include "actors/gravity_tap_tutorial_sensor_behaviour.h"
#include "actors/kinematic_behaviour.h"
#include "actors/pair_mark_behaviour.h"
#include "actors/portal_blue_behaviour.h"
#include "actors/portal_frame_behaviour.h"
#include "actors/portal_orange_behavior.h"
#include "actors/portal_sensor_behaviour.h"
#include "actors/rectangle_kinematic_behaviour.h"
#include "actors/rotate_back_forth_behaviour.h"
#include "actors/rotate_tumbler_behaviour.h"
#include "platform/scene/component_registry.h"

void RegisterActorComponents(engine::ComponentRegistry& registry) {
  registry.Register<BallBehaviour>();
  registry.Register<GoalBehaviour>();
  registry.Register<GoalBoxSensorBehaviour>();
  registry.Register<DieSensorBehaviour>();
  registry.Register<GravityTapTutorialSensorBehaviour>();
  // This type and its header are spelled "Behavior", unlike the others, so a search for
  // "Behaviour" misses them.
  registry.Register<PortalOrangeBehavior>();
  registry.Register<PortalSensorBehaviour>();
  registry.Register<PortalBlueBehaviour>();
  registry.Register<PortalFrameBehaviour>();
  registry.Register<ButtonBehaviour>();
  registry.Register<ButtonSensorBehaviour>();
  registry.Register<DoorBehaviour>();
  registry.Register<PairMarkBehaviour>();
  registry.Register<KinematicBehaviour>();
  registry.Register<RectangleKinematicBehaviour>();
  registry.Register<RotateBackForthBehaviour>();
  registry.Register<RotateTumblerBehaviour>();
}
