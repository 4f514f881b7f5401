#pragma once
#include "platform/physics/physics_world.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <optional>

namespace engine {

// A soft round shadow under its object: a dark quad laid on the first surface below it (along
// the current gravity), fading with height. It belongs to the nearest MeshRenderer on its object or
// an ancestor (the ball keeps its shadow on a child), and is drawn only while that one is visible.
class BlobShadow : public Component {
 public:
  float Radius = 0.5f;  // world units at contact
  float MaxDistance = 12.0f;
  float Opacity = 0.35f;

  void Reflect(FieldBinder& f) override;

  // Where the shadow lies this frame: raycast from the object along the current gravity.
  struct Placement {
    Vec3 Point{0.0f};
    Vec3 Normal{0.0f, 1.0f, 0.0f};
    float Radius = 0.0f;   // world units
    float Opacity = 0.0f;  // 0..1
  };
  // None when nothing solid lies within MaxDistance below.
  std::optional<Placement> Place() const;
  // Enabled, and the object it belongs to is drawn: a ball hidden inside a portal casts nothing.
  bool IsShown() const;

 private:
  std::optional<RaycastHit> FirstStaticSurface(Vec3 from, Vec3 down) const;
};

}  // namespace engine
