#pragma once
#include "platform/scene/math.h"

#include <vector>

namespace engine {

class SceneObject;
class RigidBody;

struct ContactPoint {
  Vec3 Point;   // world space, between the two surfaces
  Vec3 Normal;  // unit, pointing from the other body towards the receiving one
  float Separation = 0;
};

// A contact pair that began in the last physics step, as one of its two bodies sees it.
struct Collision {
  SceneObject* Other = nullptr;    // the other body's object
  RigidBody* OtherBody = nullptr;  // nullptr for a static collider
  std::vector<ContactPoint> Contacts;
};

// A body entering a trigger volume, as either side sees it.
struct TriggerEntry {
  SceneObject* Other = nullptr;
};

// Rigid-body constraint flags, one bit a frozen axis.
namespace Constraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 2;
inline constexpr int FreezePositionY = 4;
inline constexpr int FreezePositionZ = 8;
inline constexpr int FreezeRotationX = 16;
inline constexpr int FreezeRotationY = 32;
inline constexpr int FreezeRotationZ = 64;
inline constexpr int FreezePosition = 14;
inline constexpr int FreezeRotation = 112;
inline constexpr int FreezeAll = 126;
}  // namespace Constraints

enum class ForceMode {
  Force,           // newtons, spread over the next physics step
  Impulse,         // newton-seconds, at once
  VelocityChange,  // units per second, at once, ignoring mass
  Acceleration     // units per second squared over the next step, ignoring mass
};

}  // namespace engine
