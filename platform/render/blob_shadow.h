#pragma once
#include "platform/scene/component.h"

namespace engine {

// A soft round shadow under its object: a dark quad laid on the first surface below it (along
// the current gravity), fading with height. Drawn only while the object's MeshRenderer is visible.
class BlobShadow : public Component {
 public:
  float Radius = 0.5f;  // world units at contact
  float MaxDistance = 12.0f;
  float Opacity = 0.35f;

  void Reflect(FieldBinder& f) override;
};

}  // namespace engine
