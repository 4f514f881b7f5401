#include "actors/portal_frame_behaviour.h"

#include "actors/portal_blue_behaviour.h"
#include "actors/portal_orange_behavior.h"
#include "platform/scene/scene_object.h"

namespace {

// The view's yaw facing the side: the side frame's x is the viewer's right, z looks into the cube.
float SideYaw(CubeSide side) {
  const auto* geometry = CubeSideGeometry::Find(side);
  return geometry ? geometry->CameraYaw : 0.0f;
}

// The roll that turns the frame's -x toward the edge.
float RollTowardEdge(PortalPosition edge) {
  switch (edge) {
    case PortalPosition::Right:
      return 180.0f;
    case PortalPosition::Top:
      return 270.0f;
    case PortalPosition::Bottom:
      return 90.0f;
    default:
      return 0.0f;
  }
}

}  // namespace

engine::Vec3 PortalFrameBehaviour::GetPortalRotation(::CubeSide side, ::PortalPosition edge, bool isExit) {
  float roll = RollTowardEdge(edge) + (isExit ? 180.0f : 0.0f);
  return {0.0f, SideYaw(side), engine::Euler::Wrap360(roll)};
}

void PortalFrameBehaviour::Awake() {
  if (auto* entrance = Object().GetComponent<PortalOrangeBehavior>()) {
    GetTransform().SetEulerAngles(GetPortalRotation(entrance->CubeSide, entrance->PortalPosition, false));
  } else if (auto* exit = Object().GetComponent<PortalBlueBehaviour>()) {
    GetTransform().SetEulerAngles(GetPortalRotation(exit->CubeSide, exit->PortalPosition, true));
  }
}
