/*
 * Sets up the goal's frame pieces once in Start, then passes each sensor hit on to its own
 * listeners, playing the particles and writing a trace first. It keeps no record of earlier hits,
 * so repeats go through as well.
 */
#include "actors/goal_behaviour.h"

#include "actors/goal_box_sensor_behaviour.h"
#include "platform/render/particle_effect.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

void GoalBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("FrameTop", FrameTop);
  f.Field("FrameBottom", FrameBottom);
  f.Field("HideFrameTop", HideFrameTop);
  f.Field("HideFrameBottom", HideFrameBottom);
  f.Field("Sensor", Sensor, engine::Require<GoalBoxSensorBehaviour>());
  f.Field("Particles", Particles);
}

void GoalBehaviour::Start() {
  // Set in both directions, so a piece that was inactive in the scene is activated unless its flag
  // hides it.
  if (FrameBottom) FrameBottom->SetActive(!HideFrameBottom);
  if (FrameTop) FrameTop->SetActive(!HideFrameTop);
  _particles = Particles ? Particles->GetComponent<engine::ParticleEffect>() : nullptr;
  _goalBoxSensorBehaviour = Sensor ? Sensor->GetComponent<GoalBoxSensorBehaviour>() : nullptr;
  if (_goalBoxSensorBehaviour) {
    _goalBoxSensorBehaviour->SensorHit.Subscribe(this, &GoalBehaviour::GoalBoxSensor_SensorHit);
  }
}

void GoalBehaviour::GoalBoxSensor_SensorHit() {
  engine::Log::Debug("sensor hit!!");
  // The particles are optional; GoalHit is raised without them too.
  if (_particles) _particles->Play();
  engine::Trace::Emit("goal", {{"goal", Object().Name()}});
  GoalHit.Raise(this);
}
