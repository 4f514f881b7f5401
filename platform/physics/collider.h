#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <memory>

class btCollisionShape;

namespace engine {

class RigidBody;
struct StaticBody;

// A collision shape on a scene object. On an object (or under one) with a RigidBody it becomes
// part of that body; otherwise it is a static body of its own. A trigger volume reports entries
// and has no contact response. Sizes are scaled by the object's scale.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  Vec3 Center{0.0f};
  bool IsTrigger = false;
  // Physics material: pairs combine by averaging.
  float Friction = 0.5f;
  float Bounciness = 0.0f;
  float RollingFriction = 0.0f;

  void Reflect(FieldBinder& f) override;
  void OnEnable() override;
  void OnDisable() override;

  // A new Bullet shape in the object's own frame, scaled, without Center.
  virtual std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const = 0;
  RigidBody* AttachedBody() const;

 private:
  std::unique_ptr<StaticBody> _static;
};

class BoxCollider : public Collider {
 public:
  Vec3 Size{1.0f};
  void Reflect(FieldBinder& f) override;
  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
};

class SphereCollider : public Collider {
 public:
  float Radius = 0.5f;
  void Reflect(FieldBinder& f) override;
  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
};

// Along the object's y axis.
class CapsuleCollider : public Collider {
 public:
  float Radius = 0.5f;
  float Height = 2.0f;
  void Reflect(FieldBinder& f) override;
  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
};

// Along the object's y axis.
class CylinderCollider : public Collider {
 public:
  float Radius = 0.5f;
  float Height = 2.0f;
  void Reflect(FieldBinder& f) override;
  std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
};

}  // namespace engine
