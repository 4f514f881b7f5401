#pragma once

class Extensions {
 public:
  // A new vector with the same x, y and z; works for any 3-component vector type of the engine.
  template <class Vector3>
  static Vector3 Clone(const Vector3& v) {
    return Vector3{v.x, v.y, v.z};
  }
};
