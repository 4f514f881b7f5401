#pragma once
#include "platform/scene/component.h"
#include "platform/scene/event.h"

// The trigger volume on a button's red pad: raises ButtonHit when a visible ball, the main one or
// a helper ball, enters it. A ball hidden in a portal or by a restart passes unnoticed.
class ButtonSensorBehaviour : public engine::Component {
 public:
  engine::Event<> ButtonHit;

  void OnTriggerEnter(const engine::TriggerEntry& entry) override;
};
