#pragma once
#include "core/cube_side.h"
#include "core/portal_position.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

// Turns a portal's object to face into its cube side with its ball path along the edge's normal,
// from the CubeSide and PortalPosition of the portal component beside it, so a designer places a
// portal by its side, edge and position alone. In the turned frame x runs across the side (its
// -x toward the edge for an entrance, toward the inside for an exit, where the ball images slide),
// y lies in the side's plane and -z faces the viewer. Done when the scene has been built, before
// any body joins the physics.
class PortalFrameBehaviour : public engine::Component {
 public:
  void Awake() override;

  // Euler angles, degrees, of that frame.
  static engine::Vec3 GetPortalRotation(::CubeSide side, ::PortalPosition edge, bool isExit);
};
