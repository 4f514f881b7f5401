#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <optional>

namespace engine {

// The scene's perspective camera, looking along its object's +z (the world is drawn left-handed:
// +x right, +y up, +z away from the viewer). Its vertical field of view is chosen every frame so
// that a span of FitWidth world units at FitDistance in front of it just fits the window's width,
// and never narrower than MinVerticalFov, so a cube face fits in portrait and in landscape.
class Camera : public Component {
 public:
  float FitWidth = 14.0f;        // world units across: a 12-unit face and a unit to spare each side
  float FitDistance = 21.5f;     // world units from the camera to the face it frames
  float MinVerticalFov = 40.0f;  // degrees; landscape windows get at least this
  float NearPlane = 0.3f;
  float FarPlane = 200.0f;
  Color Background{0.106f, 0.122f, 0.231f, 1.0f};  // top of the night gradient
  Color BackgroundBottom{0.176f, 0.208f, 0.380f, 1.0f};
  // Renderers more than 2 units off the framed face (the plane at FitDistance) are drawn
  // translucent at a quarter of their alpha, so the cube's other faces show faintly.
  bool FadeOtherFaces = true;

  // Set by the game each frame, never from a scene file. A shown pose draws the view from there
  // instead of the object's own pose (the object may go on moving as the game's timing needs);
  // a cross-fade lays a second view, from its own pose, over the first at CrossFadeWeight
  // (0 none, 1 only the second).
  struct Pose {
    Vec3 Position{0.0f};
    Quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  std::optional<Pose> ShownPose;
  std::optional<Pose> CrossFadePose;
  float CrossFadeWeight = 0.0f;

  void Reflect(FieldBinder& f) override;
  // Degrees, for a window of the given aspect (width / height).
  float VerticalFovFor(float aspect) const;
};

}  // namespace engine
