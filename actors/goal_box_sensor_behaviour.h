#pragma once
#include "platform/scene/component.h"
#include "platform/scene/event.h"

// The goal's sensor: raises SensorHit whenever the main ball touches it, by a solid contact or by
// entering its trigger volume, so the sensor object may carry either kind of collider.
class GoalBoxSensorBehaviour : public engine::Component {
 public:
  engine::Event<> SensorHit;

  void OnCollisionBegin(const engine::Collision& collision) override;
  void OnTriggerEnter(const engine::TriggerEntry& entry) override;
};
