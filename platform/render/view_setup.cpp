/*
 * Turns a camera's pose and lens into view and projection matrices and the camera's axes. For
 * chooses the pose and hands it to From; with no camera it fills only the matrices and keeps the
 * struct's default position and axes.
 */
#include "platform/render/view_setup.h"

#include "platform/render/camera.h"
#include "platform/scene/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

ViewSetup ViewSetup::For(const Camera* camera, float aspect) {
  if (camera) {
    if (camera->ShownPose) return From(*camera, camera->ShownPose->Position, camera->ShownPose->Rotation, aspect);
    const Transform& transform = camera->GetTransform();
    return From(*camera, transform.Position(), transform.Rotation(), aspect);
  }
  ViewSetup view;
  Mat4 pose = glm::translate(Mat4(1.0f), view.Position);
  view.View = glm::inverse(pose);
  view.Projection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 200.0f);
  return view;
}

ViewSetup ViewSetup::From(const Camera& camera, Vec3 position, Quat rotation, float aspect) {
  ViewSetup view;
  // Turns first, then moves: the other order would swing the position round the world origin.
  Mat4 pose = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
  view.Position = position;
  view.Forward = rotation * Vec3(0, 0, 1);
  view.Right = rotation * Vec3(1, 0, 0);
  view.Up = rotation * Vec3(0, 1, 0);
  view.View = glm::inverse(pose);
  view.Projection =
      glm::perspectiveLH_NO(glm::radians(camera.VerticalFovFor(aspect)), aspect, camera.NearPlane, camera.FarPlane);
  return view;
}

bool ViewSetup::IsOffTheFramedFace(Vec3 worldPosition, float fitDistance) const {
  // With the default pose and fitDistance 20 the plane is at z = -1.5: a point at z = 1 is 2.5 off
  // and counts, one at z = 0.5 is exactly 2 off and does not.
  Vec3 facePoint = Position + Forward * fitDistance;
  return std::abs(glm::dot(worldPosition - facePoint, Forward)) > FaceDepthTolerance;
}

}  // namespace engine
