/*
 * Stores each pose relative to the parent and works out world values on demand by climbing the
 * parents, with nothing cached. World setters go the other way, through the inverse of the
 * parent's matrix or rotation. Game setters raise the version; the physics path writes the fields
 * directly and leaves it alone.
 */
#include "platform/scene/transform.h"

#include "platform/scene/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

const Transform* Transform::ParentTransform() const {
  return _owner.Parent() ? &_owner.Parent()->GetTransform() : nullptr;
}

Mat4 Transform::LocalMatrix() const {
  // Applied to a point, this scales first, then rotates, then translates.
  Mat4 m = glm::translate(Mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation);
  return glm::scale(m, _localScale);
}

Mat4 Transform::LocalToWorld() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Vec3 Transform::Position() const {
  const Transform* parent = ParentTransform();
  return parent ? Vec3(parent->LocalToWorld() * Vec4(_localPosition, 1.0f)) : _localPosition;
}

void Transform::SetPosition(Vec3 position) {
  const Transform* parent = ParentTransform();
  // With an unrotated parent at (10, 0, 0) scaled by 2, world (12, 0, 0) becomes local (1, 0, 0).
  // The parent's matrix must be invertible, so no scale above may be zero.
  _localPosition = parent ? Vec3(glm::inverse(parent->LocalToWorld()) * Vec4(position, 1.0f)) : position;
  Changed();
}

void Transform::SetLocalPosition(Vec3 position) {
  _localPosition = position;
  Changed();
}

Quat Transform::Rotation() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(Quat rotation) {
  const Transform* parent = ParentTransform();
  _localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
  Changed();
}

void Transform::SetLocalRotation(Quat rotation) {
  _localRotation = glm::normalize(rotation);
  Changed();
}

void Transform::SetLocalScale(Vec3 scale) {
  _localScale = scale;
  Changed();
}

Vec3 Transform::LossyScale() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->LossyScale() * _localScale : _localScale;
}

void Transform::Rotate(Vec3 eulerDegrees, Space relativeTo) {
  Quat turn = Euler::ToQuat(eulerDegrees);
  // The turn goes on the right to act about the object's own axes, and on the left to act about
  // the world's.
  if (relativeTo == Space::Self) {
    SetLocalRotation(_localRotation * turn);
  } else {
    SetRotation(turn * Rotation());
  }
}

// About the Y axis through the origin, 90 degrees take an object at (1, 0, 0) to (0, 0, -1). The
// axis must not have zero length, as it is normalized.
void Transform::RotateAround(Vec3 point, Vec3 axis, float angleDegrees) {
  Quat turn = glm::angleAxis(glm::radians(angleDegrees), glm::normalize(axis));
  Vec3 offset = Position() - point;
  SetPosition(point + turn * offset);
  SetRotation(turn * Rotation());
}

void Transform::SetWorldPoseFromPhysics(Vec3 position, Quat rotation) {
  const Transform* parent = ParentTransform();
  if (parent) {
    _localPosition = Vec3(glm::inverse(parent->LocalToWorld()) * Vec4(position, 1.0f));
    _localRotation = glm::normalize(glm::inverse(parent->Rotation()) * rotation);
  } else {
    _localPosition = position;
    _localRotation = rotation;
  }
}

}  // namespace engine
