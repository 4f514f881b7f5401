#include "platform/render/camera.h"

#include "platform/scene/field_binder.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Camera::Reflect(FieldBinder& f) {
  f.Field("FitWidth", FitWidth);
  f.Field("FitDistance", FitDistance);
  f.Field("MinVerticalFov", MinVerticalFov);
  // Degrees: 180 or more is no perspective; planes in world units, the near one in front of the eye.
  f.Check("MinVerticalFov", MinVerticalFov > 0.0f && MinVerticalFov < 180.0f, "degrees above 0 and below 180");
  f.Field("NearPlane", NearPlane);
  f.Check("NearPlane", NearPlane > 0.0f, "a distance above 0");
  f.Field("FarPlane", FarPlane);
  f.Check("FarPlane", FarPlane > NearPlane, "a distance beyond NearPlane");
  f.Field("Background", Background);
  f.Field("BackgroundBottom", BackgroundBottom);
  f.Field("FadeOtherFaces", FadeOtherFaces);
}

float Camera::VerticalFovFor(float aspect) const {
  if (aspect <= 0.0f || FitDistance <= 0.0f) return MinVerticalFov;
  // Half the width over the distance is tan of half the horizontal angle; the vertical half
  // angle's tangent is that over the aspect.
  float halfHeightOverDistance = (FitWidth * 0.5f / FitDistance) / aspect;
  float degrees = glm::degrees(2.0f * std::atan(halfHeightOverDistance));
  return std::clamp(std::max(degrees, MinVerticalFov), 1.0f, 170.0f);
}

}  // namespace engine
