/*
 * Funnels the main ball's solid contacts and trigger entries into one event, keeping no state, so
 * each new touch raises it again.
 */
#include "actors/goal_box_sensor_behaviour.h"

#include "actors/ball_name.h"
#include "platform/physics/collision.h"

void GoalBoxSensorBehaviour::OnCollisionBegin(const engine::Collision& collision) {
  if (IsMainBallObject(collision.Other)) SensorHit.Raise(this);
}

void GoalBoxSensorBehaviour::OnTriggerEnter(const engine::TriggerEntry& entry) {
  if (IsMainBallObject(entry.Other)) SensorHit.Raise(this);
}
