/*
 * Gives colliders their presence in the Bullet world, by one of two routes. A collider with a
 * RigidBody on its object or an ancestor asks that body to rebuild, and BuildShape gathers a
 * body's active colliders into one shape. A collider without one makes a static body of its own
 * when enabled and removes it when disabled or destroyed. Both routes take their geometry from
 * MakeShape, which each collider kind answers from its own size fields and the object's world
 * scale.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_internal.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"

#include <cmath>

namespace engine {
namespace {

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

// Walks depth first, so the owner's own colliders come before its children's, and an inactive
// object cuts off its whole subtree. `isOwner` is true only for the top call; without it the
// owner's own RigidBody would end the walk at once.
void CollectColliders(SceneObject& object, bool isOwner, std::vector<Collider*>& found) {
  if (!object.ActiveInHierarchy()) return;
  // A child with a body of its own is a separate body.
  if (!isOwner && object.GetComponent<RigidBody>()) return;
  for (auto& component : object.Components()) {
    auto* collider = dynamic_cast<Collider*>(component.get());
    if (collider && collider->IsActiveAndEnabled()) found.push_back(collider);
  }
  for (auto& child : object.Children()) CollectColliders(*child, false, found);
}

// A pose holds rotation and position only, which is why scale goes to MakeShape separately.
btTransform WorldPose(SceneObject& object) {
  btTransform pose;
  pose.setOrigin(ToBullet(object.GetTransform().Position()));
  pose.setRotation(ToBullet(object.GetTransform().Rotation()));
  return pose;
}

}  // namespace

// With no colliders found, the friction, bounciness and rolling friction passed in keep their
// values.
void BuildShape(BulletBody& body, SceneObject& owner, bool& isTrigger, float& friction, float& bounciness,
                float& rollingFriction) {
  std::vector<Collider*> colliders;
  CollectColliders(owner, true, colliders);
  body.childShapes.clear();
  isTrigger = false;
  if (colliders.empty()) {
    // A body without colliders still simulates; give it a point-like shape.
    body.shape = std::make_unique<btSphereShape>(0.01f);
    return;
  }
  // The body has one material, so the first collider found decides: frictions 0.2 and 0.8 give
  // 0.2. A single trigger among the colliders, however, makes the whole body a trigger.
  friction = colliders.front()->Friction;
  bounciness = colliders.front()->Bounciness;
  rollingFriction = colliders.front()->RollingFriction;
  for (auto* collider : colliders) isTrigger = isTrigger || collider->IsTrigger;

  Collider& first = *colliders.front();
  // A lone, centred collider on the owner needs no offset, so its shape can serve directly without
  // a compound around it.
  bool simple = colliders.size() == 1 && &first.Object() == &owner && first.Center == Vec3(0.0f);
  if (simple) {
    body.shape = first.MakeShape(owner.GetTransform().LossyScale());
    return;
  }
  auto compound = std::make_unique<btCompoundShape>();
  btTransform ownerInverse = WorldPose(owner).inverse();
  for (auto* collider : colliders) {
    SceneObject& object = collider->Object();
    Vec3 scale = object.GetTransform().LossyScale();
    // The child's pose as seen from the owner: unrotated, with the owner at x = 5 and the child at
    // x = 7, it lies at x = 2. A Center of 0.5 at scale 2 then adds 1, giving x = 3.
    btTransform local = ownerInverse * WorldPose(object);
    local.setOrigin(local * ToBullet(collider->Center * scale));
    auto shape = collider->MakeShape(scale);
    compound->addChildShape(local, shape.get());
    // The compound keeps only a raw pointer, so the body holds the child shape for as long as the
    // compound uses it.
    body.childShapes.push_back(std::move(shape));
  }
  body.shape = std::move(compound);
}

Collider::Collider() = default;
Collider::~Collider() {
  // The world must let go of the body before the member's destruction frees it.
  if (_static && _static->bullet.world) _static->bullet.world->Remove(_static->bullet);
}

void Collider::Reflect(FieldBinder& f) {
  f.Field("Center", Center);
  f.Field("IsTrigger", IsTrigger);
  f.Field("Friction", Friction);
  f.Field("Bounciness", Bounciness);
  f.Field("RollingFriction", RollingFriction);
  f.Check("Friction", Friction >= 0.0f, "a friction of 0 or more");
  f.Check("Bounciness", Bounciness >= 0.0f, "a bounciness of 0 or more");
  f.Check("RollingFriction", RollingFriction >= 0.0f, "a friction of 0 or more");
}

// The nearest body upwards wins, starting with the collider's own object. This agrees with
// CollectColliders, which stops at a child that has its own body.
RigidBody* Collider::AttachedBody() const {
  for (SceneObject* o = &Object(); o; o = o->Parent()) {
    if (auto* body = o->GetComponent<RigidBody>()) return body;
  }
  return nullptr;
}

void Collider::OnEnable() {
  if (RigidBody* body = AttachedBody()) {
    body->RebuildShape();
    return;
  }
  // Without a rigid body each collider is a static body of its own: its shape, its material.
  _static = std::make_unique<StaticBody>();
  BulletBody& bullet = _static->bullet;
  bool trigger = IsTrigger;
  Vec3 scale = Object().GetTransform().LossyScale();
  if (Center == Vec3(0.0f)) {
    bullet.shape = MakeShape(scale);
  } else {
    // A basic Bullet shape is centred on its body, so an offset Center needs a compound to carry
    // it.
    auto compound = std::make_unique<btCompoundShape>();
    bullet.childShapes.push_back(MakeShape(scale));
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBullet(Center * scale)),
                            bullet.childShapes.back().get());
    bullet.shape = std::move(compound);
  }
  // Mass 0 makes the body static in Bullet. There is no motion state, so the starting pose is set
  // by hand below.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, bullet.shape.get());
  info.m_startWorldTransform = WorldPose(Object());
  info.m_friction = Friction;
  info.m_restitution = Bounciness;
  info.m_rollingFriction = RollingFriction;
  bullet.body = std::make_unique<btRigidBody>(info);
  bullet.link = {&Object(), nullptr};
  // The link lives beside the body in `_static`, so the pointer stays valid as long as the body
  // does.
  bullet.body->setUserPointer(&bullet.link);
  // The flag keeps overlaps detectable while nothing is pushed away.
  if (trigger)
    bullet.body->setCollisionFlags(bullet.body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  GetScene().Physics().Internals().Add(bullet, trigger ? CollisionGroup::Trigger : CollisionGroup::Static);
}

void Collider::OnDisable() {
  // A static body present means OnEnable took the route without a RigidBody, so there is no shape
  // to rebuild elsewhere.
  if (_static) {
    if (_static->bullet.world) _static->bullet.world->Remove(_static->bullet);
    _static.reset();
    return;
  }
  if (RigidBody* body = AttachedBody(); body && !body->IsDestroyed()) body->RebuildShape();
}

void BoxCollider::Reflect(FieldBinder& f) {
  Collider::Reflect(f);
  f.Field("Size", Size);
  f.Check("Size", Size.x >= 0.0f && Size.y >= 0.0f && Size.z >= 0.0f, "sizes of 0 or more");
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vec3 scale) const {
  // Bullet takes half extents, and abs keeps a mirrored scale positive: size 2 at scale -3 gives
  // 3.
  Vec3 half = glm::abs(Size * scale) * 0.5f;
  auto shape = std::make_unique<btBoxShape>(ToBullet(half));
  // Bullet's default margin rounds box edges by 4 cm, which a rolling ball feels at joints.
  shape->setMargin(0.01f);
  return shape;
}

void SphereCollider::Reflect(FieldBinder& f) {
  Collider::Reflect(f);
  f.Field("Radius", Radius);
  f.Check("Radius", Radius >= 0.0f, "a radius of 0 or more");
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vec3 scale) const {
  // A sphere cannot stretch along one axis, so the largest scale counts: radius 0.5 at (1, 2, -3)
  // becomes 1.5.
  float largest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  return std::make_unique<btSphereShape>(Radius * largest);
}

void CapsuleCollider::Reflect(FieldBinder& f) {
  Collider::Reflect(f);
  f.Field("Radius", Radius);
  f.Field("Height", Height);
  f.Check("Radius", Radius >= 0.0f, "a radius of 0 or more");
  f.Check("Height", Height >= 0.0f, "a height of 0 or more");
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vec3 scale) const {
  float radius = Radius * MaxAbs(scale.x, scale.z);
  // Bullet measures a capsule between the centres of its caps, while Height includes them. At
  // scale 1, height 2 and radius 0.5 give 1; height 0.5 would give -0.5 and is held at 0, leaving
  // a sphere.
  float height = std::max(0.0f, Height * std::abs(scale.y) - 2 * radius);
  return std::make_unique<btCapsuleShape>(radius, height);
}

void CylinderCollider::Reflect(FieldBinder& f) {
  Collider::Reflect(f);
  f.Field("Radius", Radius);
  f.Field("Height", Height);
  f.Check("Radius", Radius >= 0.0f, "a radius of 0 or more");
  f.Check("Height", Height >= 0.0f, "a height of 0 or more");
}

std::unique_ptr<btCollisionShape> CylinderCollider::MakeShape(Vec3 scale) const {
  // Half extents around the y axis: height 2 at scale 1 gives 1. Unlike the capsule, x and z scale
  // separately.
  return std::make_unique<btCylinderShape>(
      btVector3(Radius * std::abs(scale.x), Height * 0.5f * std::abs(scale.y), Radius * std::abs(scale.z)));
}

}  // namespace engine
