/*
 * Narrows trigger entries down to visible balls before raising ButtonHit; an object without a
 * renderer is ignored too.
 */
#include "actors/button_sensor_behaviour.h"

#include "actors/ball_name.h"
#include "platform/physics/collision.h"
#include "platform/render/mesh_renderer.h"

void ButtonSensorBehaviour::OnTriggerEnter(const engine::TriggerEntry& entry) {
  if (!entry.Other) return;
  // Both prefixes are needed, since "HelperBall" does not begin with "Ball".
  if (!HasNamePrefix(*entry.Other, "Ball") && !HasNamePrefix(*entry.Other, "HelperBall")) return;
  auto* renderer = entry.Other->GetComponent<engine::MeshRenderer>();
  if (!renderer || !renderer->Visible) return;
  ButtonHit.Raise(this);
}
