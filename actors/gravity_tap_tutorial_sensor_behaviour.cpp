/*
 * Passes on trigger entries of the main ball alone, tracing before it raises the event, so the
 * trace precedes whatever handlers do.
 */
#include "actors/gravity_tap_tutorial_sensor_behaviour.h"

#include "actors/ball_name.h"
#include "platform/physics/collision.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

void GravityTapTutorialSensorBehaviour::OnTriggerEnter(const engine::TriggerEntry& entry) {
  if (!IsMainBallObject(entry.Other)) return;
  engine::Trace::Emit("tutorial-sensor", {{"sensor", Object().Name()}});
  SensorHit.Raise(this);
}
