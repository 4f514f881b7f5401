#include "platform/physics/physics_world.h"

#include "platform/physics/physics_internal.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_object.h"
#include "platform/system/process_state.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

namespace engine {
namespace {

// Bullet multiplies the materials of a pair by default, so a bouncy ball would never bounce on a
// plain floor; designers expect the average of the two.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}
btScalar AverageRollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRollingFriction() + b->getRollingFriction()) * 0.5f;
}

struct GravityState {
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  std::vector<PhysicsWorld::Impl*> worlds;
};

GravityState& Gravity() {
  static GravityState state;
  return state;
}

[[maybe_unused]] const bool Registered = ProcessState::Register("gravity", &PhysicsWorld::ResetGravity);

}  // namespace

PhysicsWorld::Impl::Impl() {
  gCalculateCombinedFrictionCallback = AverageFriction;
  gCalculateCombinedRestitutionCallback = AverageRestitution;
  gCalculateCombinedRollingFrictionCallback = AverageRollingFriction;
  world.setGravity(ToBullet(engine::Gravity().gravity));
  world.bodies = &rigidBodies;
  world.kinematicBodies = &kinematicBodies;
  // Static colliders never move once they joined (only rigid bodies follow their objects), so
  // only the bounds of moving bodies need refreshing each step.
  world.setForceUpdateAllAabbs(false);
  engine::Gravity().worlds.push_back(this);
}

// Kinematic bodies travel to their targets over the step, at the velocity that takes them there.
// Bullet would first derive every kinematic body's velocity from its last two poses, only for a
// travelling body's to be replaced; so only the others (left where they are, or placed by the
// game) get Bullet's own derivation.
void FreezingDynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (BodyState* kinematic : *kinematicBodies) {
    btRigidBody& body = *kinematic->bullet.body;
    if (!kinematic->kinematicTargetPending) {
      if (body.getActivationState() != ISLAND_SLEEPING) body.saveKinematicState(timeStep);
      continue;
    }
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(body.getWorldTransform(), kinematic->kinematicTarget, timeStep, linear, angular);
    body.setLinearVelocity(linear);
    body.setAngularVelocity(angular);
    body.setInterpolationWorldTransform(body.getWorldTransform());
  }
}

PhysicsWorld::Impl::~Impl() { std::erase(engine::Gravity().worlds, this); }

void PhysicsWorld::Impl::Add(BulletBody& body, int group) {
  body.world = this;
  body.group = group;
  world.addRigidBody(body.body.get(), group, CollisionGroup::MaskOf(group));
}

void PhysicsWorld::Impl::Remove(BulletBody& body) {
  if (body.world != this) return;
  world.removeRigidBody(body.body.get());
  const btCollisionObject* removed = body.body.get();
  std::erase_if(touchingPairs, [removed](auto& pair) { return pair.first == removed || pair.second == removed; });
  body.world = nullptr;
}

void PhysicsWorld::Impl::ApplyGravity(Vec3 gravity) {
  world.setGravity(ToBullet(gravity));
  // Bullet hands the world's gravity only to awake bodies; give it to every body that uses it.
  for (RigidBody* rigidBody : rigidBodies) {
    btRigidBody& body = *rigidBody->State().bullet.body;
    if (body.getFlags() & BT_DISABLE_WORLD_GRAVITY) continue;
    body.setGravity(ToBullet(gravity));
    body.activate(true);
  }
}

namespace {

struct BeganPair {
  const btPersistentManifold* manifold;
  bool trigger;
};

void SendCollision(const BodyLink& self, const BodyLink& other, const btPersistentManifold& manifold,
                   bool selfIsBody0) {
  if (!self.object) return;
  Collision collision;
  collision.Other = other.object;
  collision.OtherBody = other.rigidBody;
  for (int i = 0; i < manifold.getNumContacts(); ++i) {
    const btManifoldPoint& p = manifold.getContactPoint(i);
    Vec3 point = (FromBullet(p.m_positionWorldOnA) + FromBullet(p.m_positionWorldOnB)) * 0.5f;
    // The normal points from body1 to body0.
    Vec3 normal = FromBullet(p.m_normalWorldOnB) * (selfIsBody0 ? 1.0f : -1.0f);
    collision.Contacts.push_back({point, normal, p.getDistance()});
  }
  // Copy the list: a handler may add components.
  std::vector<Component*> receivers;
  for (auto& component : self.object->Components()) receivers.push_back(component.get());
  for (auto* component : receivers) {
    if (component->IsActiveAndEnabled()) component->OnCollisionBegin(collision);
  }
}

void SendTriggerEntry(const BodyLink& self, const BodyLink& other) {
  if (!self.object) return;
  TriggerEntry entry{other.object};
  std::vector<Component*> receivers;
  for (auto& component : self.object->Components()) receivers.push_back(component.get());
  for (auto* component : receivers) {
    if (component->IsActiveAndEnabled()) component->OnTriggerEnter(entry);
  }
}

// The state each traced body ended the step with, and the flags it was stepped under.
void TraceBodyStates(const std::vector<RigidBody*>& bodies) {
  auto vector = [](Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); };
  for (RigidBody* body : bodies) {
    const std::string& name = body->Object().Name();
    if (!Trace::TracesBody(name)) continue;
    Quat q = body->Rotation();
    Trace::Emit("body", {{"object", name},
                         {"position", vector(body->Position())},
                         {"rotation", {q.x, q.y, q.z, q.w}},
                         {"euler", vector(Euler::FromQuat(q))},
                         {"velocity", vector(body->Velocity())},
                         {"angularVelocity", vector(body->AngularVelocity())},
                         {"constraints", body->GetConstraints()}});
  }
}

}  // namespace

bool PhysicsWorld::Impl::ShapesOverlap(const btCollisionObject* a, const btCollisionObject* b) {
  struct AnyPenetration : btCollisionWorld::ContactResultCallback {
    bool found = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      if (point.getDistance() <= 0) found = true;
      return 0;
    }
  } result;
  world.contactPairTest(const_cast<btCollisionObject*>(a), const_cast<btCollisionObject*>(b), result);
  return result.found;
}

// A body is inside a trigger once the shapes interpenetrate; merely touching its face (a ball at
// rest just under it) is not an entry. The manifold loses its points now and then while a body
// passes through, which would read as leaving and entering again, so an overlap the pair had is
// confirmed on the shapes themselves.
bool PhysicsWorld::Impl::TriggerOverlaps(const btPersistentManifold& manifold, bool wasTouching) {
  for (int i = 0; i < manifold.getNumContacts(); ++i) {
    if (manifold.getContactPoint(i).getDistance() < 0) return true;
  }
  return wasTouching && ShapesOverlap(manifold.getBody0(), manifold.getBody1());
}

void PhysicsWorld::Impl::ReportContacts() {
  // A pair counts as touching while its manifold holds a contact; testing the distance instead
  // flickers for a rolling ball. Pairs that were not touching after the last step have begun.
  std::vector<BodyPair>& touching = touchingScratch;
  touching.clear();
  std::vector<BeganPair> began;
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    BodyPair key = std::minmax(manifold->getBody0(), manifold->getBody1());
    bool trigger = !manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse();
    bool wasTouching = WasTouching(key);
    bool overlapping = trigger ? TriggerOverlaps(*manifold, wasTouching) : manifold->getNumContacts() > 0;
    if (!overlapping) continue;
    touching.push_back(key);
    if (!wasTouching) began.push_back({manifold, trigger});
  }
  std::sort(touching.begin(), touching.end());
  std::swap(touchingPairs, touchingScratch);

  // Read everything first: handlers may move, hide or destroy bodies.
  struct Notice {
    BodyLink a, b;
    bool trigger;
    btPersistentManifold manifold;
  };
  std::vector<Notice> notices;
  for (auto& pair : began) {
    auto* a = static_cast<BodyLink*>(pair.manifold->getBody0()->getUserPointer());
    auto* b = static_cast<BodyLink*>(pair.manifold->getBody1()->getUserPointer());
    if (!a || !b) continue;
    notices.push_back({*a, *b, pair.trigger, *pair.manifold});
  }
  for (auto& notice : notices) {
    if (notice.trigger) {
      SendTriggerEntry(notice.a, notice.b);
      SendTriggerEntry(notice.b, notice.a);
    } else {
      SendCollision(notice.a, notice.b, notice.manifold, true);
      SendCollision(notice.b, notice.a, notice.manifold, false);
    }
  }
}

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::Gravity() { return engine::Gravity().gravity; }

void PhysicsWorld::SetGravity(Vec3 gravity) {
  engine::Gravity().gravity = gravity;
  if (Trace::Enabled()) Trace::Emit("gravity", {{"x", gravity.x}, {"y", gravity.y}, {"z", gravity.z}});
  for (auto* world : engine::Gravity().worlds) world->ApplyGravity(gravity);
}

void PhysicsWorld::ResetGravity() {
  engine::Gravity().gravity = {0.0f, -9.81f, 0.0f};
  for (auto* world : engine::Gravity().worlds) world->ApplyGravity(engine::Gravity().gravity);
}

void PhysicsWorld::Step(float seconds) {
  _impl->stepSeconds = seconds;
  std::vector<RigidBody*>& bodies = _impl->steppedBodies;
  bodies.assign(_impl->rigidBodies.begin(), _impl->rigidBodies.end());
  _impl->kinematicBodies.clear();
  bool anyProjectsSpin = false;
  for (RigidBody* body : bodies) {
    RigidBodyStepping::Before(*body, seconds);
    BodyState& state = body->State();
    if (state.bullet.body->isKinematicObject()) _impl->kinematicBodies.push_back(&state);
    anyProjectsSpin = anyProjectsSpin || state.projectsSpin;
  }
  _impl->world.anyProjectsSpin = anyProjectsSpin;
  // Exactly one step of exactly `seconds`: no substeps, no motion-state latency.
  _impl->world.stepSimulation(seconds, 0, seconds);
  _impl->kinematicBodies.clear();
  for (RigidBody* body : bodies) RigidBodyStepping::After(*body);
  ++_impl->steps;
  if (Trace::TracesAnyBody()) TraceBodyStates(bodies);
  _impl->ReportContacts();
}

void PhysicsWorld::InterpolateTransforms(float blend) {
  for (RigidBody* body : _impl->rigidBodies) RigidBodyStepping::Interpolate(*body, blend);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 from, Vec3 to) const {
  struct SolidOnly : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return object->hasContactResponse() && ClosestRayResultCallback::needsCollision(proxy);
    }
  };
  SolidOnly result(ToBullet(from), ToBullet(to));
  _impl->world.rayTest(ToBullet(from), ToBullet(to), result);
  if (!result.hasHit()) return std::nullopt;
  RaycastHit hit;
  hit.Point = FromBullet(result.m_hitPointWorld);
  hit.Normal = FromBullet(result.m_hitNormalWorld);
  hit.Distance = glm::length(to - from) * result.m_closestHitFraction;
  if (auto* link = static_cast<const BodyLink*>(result.m_collisionObject->getUserPointer())) hit.Object = link->object;
  return hit;
}

long PhysicsWorld::StepCount() const { return _impl->steps; }

int PhysicsWorld::BodyCount() const { return _impl->world.getNumCollisionObjects(); }

}  // namespace engine
