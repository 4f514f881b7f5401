/*
 * Converts between Euler degrees and quaternions, using the same yaw, pitch, roll order both ways.
 */
#include "platform/scene/math.h"

#include <glm/gtx/euler_angles.hpp>

#include <cmath>

namespace engine::Euler {

Quat ToQuat(Vec3 degrees) {
  Vec3 r = glm::radians(degrees);
  return glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
}

float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input: -450 gives -90, which becomes 270.
  if (wrapped < 0) wrapped += 360.0f;
  // fmod of a tiny negative number plus 360 rounds to 360 in float.
  if (wrapped >= 360.0f) wrapped = 0.0f;
  return wrapped;
}

Vec3 FromQuat(const Quat& rotation) {
  float yaw = 0, pitch = 0, roll = 0;
  // Normalized first, because a quaternion of another length would not yield a pure rotation
  // matrix.
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(rotation)), yaw, pitch, roll);
  return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

}  // namespace engine::Euler
