#pragma once
#include "platform/physics/collision.h"
#include "platform/scene/math.h"

#include <memory>
#include <optional>

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct RaycastHit {
  Vec3 Point{0.0f};
  Vec3 Normal{0.0f};
  float Distance = 0.0f;
  SceneObject* Object = nullptr;
};

// The physics of one scene, on Bullet. The engine steps it at a fixed rate: every step carries out
// the bodies' move requests, steps the simulation exactly once, then reports the contact pairs
// and trigger entries that began in it.
class PhysicsWorld {
 public:
  PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld();

  // Process-wide: one gravity for every world, kept across scene changes. Starts at (0, -9.81, 0).
  static Vec3 Gravity();
  static void SetGravity(Vec3 gravity);
  static void ResetGravity();

  void Step(float seconds);
  // After the rendered frame's last step: place every body's object between its last two poses.
  void InterpolateTransforms(float blend);
  long StepCount() const;
  // The nearest solid surface on the segment from `from` to `to` (triggers are not hit), or none.
  std::optional<RaycastHit> Raycast(Vec3 from, Vec3 to) const;
  int BodyCount() const;

  // Bodies join and leave as their components are enabled and disabled.
  struct Impl;
  Impl& Internals() { return *_impl; }

 private:
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
