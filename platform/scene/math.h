#pragma once
// Vector types of the engine and the game: GLM, single precision.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
// Red, green, blue, alpha in 0..1.
using Color = glm::vec4;

// Euler angles in degrees: x pitch, y yaw, z roll, rotation = Ry(yaw) * Rx(pitch) * Rz(roll).
namespace Euler {
Quat ToQuat(Vec3 degrees);
// Each angle read back in [0, 360).
Vec3 FromQuat(const Quat& rotation);
float Wrap360(float degrees);
}  // namespace Euler

}  // namespace engine
