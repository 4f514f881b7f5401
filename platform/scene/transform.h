#pragma once
#include "platform/scene/math.h"

#include <cstdint>

namespace engine {

class SceneObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object relative to its parent, with world-space views.
// Angles are Euler degrees (see Euler); world rotation is parent rotation * local rotation.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vec3 Position() const;
  void SetPosition(Vec3 position);
  Vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(Vec3 position);

  Quat Rotation() const;
  void SetRotation(Quat rotation);
  Quat LocalRotation() const { return _localRotation; }
  void SetLocalRotation(Quat rotation);

  // Each angle in [0, 360).
  Vec3 EulerAngles() const { return Euler::FromQuat(Rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(Euler::ToQuat(degrees)); }
  Vec3 LocalEulerAngles() const { return Euler::FromQuat(_localRotation); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler::ToQuat(degrees)); }

  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(Vec3 scale);
  // The product of the local scales up the hierarchy (exact without rotated non-uniform parents).
  Vec3 LossyScale() const;

  // Unit axes of the object in world space.
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }

  // Turns by Euler degrees, in the object's own frame (Self) or the world's.
  void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
  // Turns position and orientation together about a world axis through a world point.
  void RotateAround(Vec3 point, Vec3 axis, float angleDegrees);

  Mat4 LocalToWorld() const;
  Mat4 LocalMatrix() const;

  // Grows on every change made through the setters, so the physics can tell a game move
  // from its own pose updates.
  uint64_t Version() const { return _version; }
  // The physics' own pose update: world pose, no version change.
  void SetWorldPoseFromPhysics(Vec3 position, Quat rotation);
  // The same for an object without a parent, where the world pose is the local one.
  void SetRootPoseFromPhysics(Vec3 position, Quat rotation) {
    _localPosition = position;
    _localRotation = rotation;
  }

 private:
  const Transform* ParentTransform() const;
  void Changed() { ++_version; }

  SceneObject& _owner;
  Vec3 _localPosition{0.0f};
  Quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 _localScale{1.0f};
  uint64_t _version = 0;
};

}  // namespace engine
