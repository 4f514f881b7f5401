#pragma once
#include "platform/scene/math.h"

namespace engine {

class Camera;

// What the scene's camera sees this frame, in a window of the given aspect.
struct ViewSetup {
  Mat4 View{1.0f};
  Mat4 Projection{1.0f};
  Vec3 Position{0.0f, 0.0f, -21.5f};
  Vec3 Forward{0.0f, 0.0f, 1.0f};
  Vec3 Right{1.0f, 0.0f, 0.0f};
  Vec3 Up{0.0f, 1.0f, 0.0f};

  // The left-handed view of the world: the inverse of the camera's world pose, projected with
  // perspectiveLH_NO, so +x is right on screen. Without a camera: the front face's default view.
  // The camera's shown pose stands in for its object's when set.
  static ViewSetup For(const Camera* camera, float aspect);
  // The same camera's lens from another pose (the second view of a cross-fade).
  static ViewSetup From(const Camera& camera, Vec3 position, Quat rotation, float aspect);

  // Renderers further than this (world units) from the plane at `fitDistance` in front of the
  // camera belong to the cube's other faces; with FadeOtherFaces they are drawn at a quarter of
  // their alpha, so the face being played is crisp.
  static constexpr float FaceDepthTolerance = 2.0f;
  static constexpr float OtherFaceAlpha = 0.25f;
  bool IsOffTheFramedFace(Vec3 worldPosition, float fitDistance) const;
};

}  // namespace engine
