#include "actors/die_sensor_behaviour.h"

#include "actors/ball_behaviour.h"
#include "actors/ball_name.h"
#include "platform/physics/collision.h"
#include "platform/scene/scene_object.h"

void DieSensorBehaviour::OnCollisionBegin(const engine::Collision& collision) {
  if (!IsMainBallObject(collision.Other)) return;
  // Whether it really dies is the ball's decision: a hidden or dead ball ignores it.
  if (auto* ball = collision.Other->GetComponent<BallBehaviour>()) ball->Die();
}
