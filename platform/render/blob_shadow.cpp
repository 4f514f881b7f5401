#include "platform/render/blob_shadow.h"

#include "platform/physics/physics_world.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"

#include <algorithm>

namespace engine {

void BlobShadow::Reflect(FieldBinder& f) {
  f.Field("Radius", Radius);
  f.Field("MaxDistance", MaxDistance);
  f.Field("Opacity", Opacity);
}

std::optional<BlobShadow::Placement> BlobShadow::Place() const {
  Vec3 gravity = PhysicsWorld::Gravity();
  if (glm::length(gravity) < 1e-6f || MaxDistance <= 0.0f) return std::nullopt;
  Vec3 down = glm::normalize(gravity);
  Vec3 from = GetTransform().Position();
  auto hit = GetScene().Physics().Raycast(from, from + down * MaxDistance);
  if (!hit) return std::nullopt;
  // Full strength at contact, gone at MaxDistance; the blob also widens a little with height.
  float closeness = 1.0f - std::clamp(hit->Distance / MaxDistance, 0.0f, 1.0f);
  Placement placement;
  placement.Point = hit->Point;
  placement.Normal = hit->Normal;
  placement.Radius = Radius * (1.0f + 0.5f * (1.0f - closeness));
  placement.Opacity = Opacity * closeness * closeness;
  return placement;
}

}  // namespace engine
