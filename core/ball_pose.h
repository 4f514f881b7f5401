#pragma once
#include "platform/scene/math.h"

// The main ball's pose at the end of one frame: world units and a rotation.
struct BallPose {
  engine::Vec3 Position{0.0f};
  engine::Quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
