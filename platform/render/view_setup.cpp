#include "platform/render/view_setup.h"

#include "platform/render/camera.h"
#include "platform/scene/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

ViewSetup ViewSetup::For(const Camera* camera, float aspect) {
  ViewSetup view;
  float fov = 60.0f, nearPlane = 0.3f, farPlane = 200.0f;
  Mat4 pose = glm::translate(Mat4(1.0f), view.Position);
  if (camera) {
    const Transform& transform = camera->GetTransform();
    pose = glm::translate(Mat4(1.0f), transform.Position()) * glm::mat4_cast(transform.Rotation());
    view.Position = transform.Position();
    view.Forward = transform.Forward();
    view.Right = transform.Right();
    view.Up = transform.Up();
    fov = camera->VerticalFovFor(aspect);
    nearPlane = camera->NearPlane;
    farPlane = camera->FarPlane;
  }
  view.View = glm::inverse(pose);
  view.Projection = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearPlane, farPlane);
  return view;
}

bool ViewSetup::IsOffTheFramedFace(Vec3 worldPosition, float fitDistance) const {
  Vec3 facePoint = Position + Forward * fitDistance;
  return std::abs(glm::dot(worldPosition - facePoint, Forward)) > FaceDepthTolerance;
}

}  // namespace engine
