#pragma once
#include "actors/portal_hit_event_args.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"

// The trigger volume of an orange portal: raises PortalHit when the main ball enters it (helper
// balls, named "HelperBall...", never travel through portals).
class PortalSensorBehaviour : public engine::Component {
 public:
  engine::Event<PortalHitEventArgs> PortalHit;

  void OnTriggerEnter(const engine::TriggerEntry& entry) override;
};
