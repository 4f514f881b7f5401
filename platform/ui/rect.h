#pragma once
#include "platform/scene/math.h"

namespace engine {

// An axis-aligned rectangle in canvas pixels (origin bottom left, y up).
struct Rect {
  Vec2 Min{0.0f};
  Vec2 Max{0.0f};

  Vec2 Size() const { return Max - Min; }
  Vec2 Center() const { return (Min + Max) * 0.5f; }
  bool Contains(Vec2 point) const {
    return point.x >= Min.x && point.x <= Max.x && point.y >= Min.y && point.y <= Max.y;
  }
};

}  // namespace engine
