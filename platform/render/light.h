#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace engine {

// The scene's directional light, shining along its object's +z (so its Euler angles aim it),
// with a soft ambient term so faces turned away never go black.
class Light : public Component {
 public:
  Color Colour{1.0f, 0.98f, 0.94f, 1.0f};  // field "Color"
  float Intensity = 1.0f;
  float Ambient = 0.45f;

  void Reflect(FieldBinder& f) override;
};

}  // namespace engine
