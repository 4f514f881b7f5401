#include "platform/render/blob_shadow.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"

#include <algorithm>

namespace engine {

void BlobShadow::Reflect(FieldBinder& f) {
  f.Field("Radius", Radius);
  f.Field("MaxDistance", MaxDistance);
  f.Field("Opacity", Opacity);
}

// The shadow falls through moving bodies (the ball it belongs to, other balls) onto the level.
std::optional<RaycastHit> BlobShadow::FirstStaticSurface(Vec3 from, Vec3 down) const {
  const auto& physics = GetScene().Physics();
  Vec3 start = from;
  for (int attempt = 0; attempt < 8; ++attempt) {
    float travelled = glm::dot(start - from, down);
    if (travelled >= MaxDistance) return std::nullopt;
    auto hit = physics.Raycast(start, from + down * MaxDistance);
    if (!hit) return std::nullopt;
    auto* body = hit->Object ? hit->Object->GetComponent<RigidBody>() : nullptr;
    if (!body || body->IsKinematic) {
      hit->Distance = glm::dot(hit->Point - from, down);
      return hit;
    }
    // Step past the body: rays that start inside a convex shape do not hit it again.
    start = hit->Point + down * 0.01f;
  }
  return std::nullopt;
}

std::optional<BlobShadow::Placement> BlobShadow::Place() const {
  Vec3 gravity = PhysicsWorld::Gravity();
  if (glm::length(gravity) < 1e-6f || MaxDistance <= 0.0f) return std::nullopt;
  Vec3 down = glm::normalize(gravity);
  Vec3 from = GetTransform().Position();
  auto hit = FirstStaticSurface(from, down);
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

bool BlobShadow::IsShown() const {
  if (!Enabled()) return false;
  for (const SceneObject* object = &Object(); object; object = object->Parent()) {
    if (auto* renderer = object->GetComponent<MeshRenderer>()) return renderer->Visible;
  }
  return true;
}

}  // namespace engine
