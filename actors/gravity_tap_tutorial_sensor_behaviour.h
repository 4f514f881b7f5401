#pragma once
#include "platform/scene/component.h"
#include "platform/scene/event.h"

// A trigger volume of a tutorial level: raises SensorHit on every entry of the main ball, after
// which the level controller shows the tap hint and allows one gravity inversion.
class GravityTapTutorialSensorBehaviour : public engine::Component {
 public:
  engine::Event<> SensorHit;

  void OnTriggerEnter(const engine::TriggerEntry& entry) override;
};
