/*
 * Filters trigger entries down to the main ball and hands its object on to PortalHit's
 * subscribers.
 */
#include "actors/portal_sensor_behaviour.h"

#include "actors/ball_name.h"
#include "platform/physics/collision.h"

void PortalSensorBehaviour::OnTriggerEnter(const engine::TriggerEntry& entry) {
  if (!IsMainBallObject(entry.Other) || !PortalHit.HasSubscribers()) return;
  PortalHitEventArgs args;
  args.Ball = entry.Other;
  PortalHit.Raise(this, args);
}
