#include "platform/physics/rigid_body.h"

#include "platform/physics/physics_internal.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"

#include <cmath>

namespace engine {
namespace {

btVector3 LinearFactor(int flags) {
  return {flags & Constraints::FreezePositionX ? 0.0f : 1.0f, flags & Constraints::FreezePositionY ? 0.0f : 1.0f,
          flags & Constraints::FreezePositionZ ? 0.0f : 1.0f};
}

// 1 for each of the body's own axes that may turn.
btVector3 FreeOwnAxes(int flags) {
  return {flags & Constraints::FreezeRotationX ? 0.0f : 1.0f, flags & Constraints::FreezeRotationY ? 0.0f : 1.0f,
          flags & Constraints::FreezeRotationZ ? 0.0f : 1.0f};
}

// The part of a world-space spin that turns the body about its free own axes.
btVector3 FreeSpin(const BodyState& state, const btVector3& spin) {
  if (state.projectsSpin) return state.spinProjector * spin;
  return spin * state.bullet.body->getAngularFactor();
}

}  // namespace

RigidBody::RigidBody() : _state(std::make_unique<BodyState>()) {}

RigidBody::~RigidBody() {
  BulletBody& bullet = _state->bullet;
  if (bullet.world) {
    std::erase(bullet.world->rigidBodies, this);
    bullet.world->Remove(bullet);
  }
}

void RigidBody::Reflect(FieldBinder& f) {
  f.Field("Mass", Mass);
  f.Field("IsKinematic", IsKinematic);
  f.Field("UseGravity", UseGravity);
  f.Field("Drag", Drag);
  f.Field("AngularDrag", AngularDrag);
  f.Field("Constraints", InitialConstraints);
  f.Field("ContinuousCollision", ContinuousCollision);
  f.Field("MaxAngularVelocity", MaxAngularVelocity);
  // Values Bullet cannot simulate (a body of no or negative mass falls through the solver).
  f.Check("Mass", Mass > 0.0f, "a mass above 0");
  f.Check("Constraints", (InitialConstraints & ~126) == 0, "freeze flags: a sum of 2, 4, 8, 16, 32 and 64");
  f.Check("Drag", Drag >= 0.0f, "a drag of 0 or more");
  f.Check("AngularDrag", AngularDrag >= 0.0f, "a drag of 0 or more");
  f.Check("MaxAngularVelocity", MaxAngularVelocity >= 0.0f, "radians a second, 0 or more");
}

void RigidBody::OnEnable() {
  BulletBody& bullet = _state->bullet;
  bool trigger = false;
  float friction = 0.5f, bounciness = 0.0f, rolling = 0.0f;
  BuildShape(bullet, Object(), trigger, friction, bounciness, rolling);

  float mass = IsKinematic ? 0.0f : Mass;
  btVector3 inertia(0, 0, 0);
  if (mass > 0) bullet.shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, bullet.shape.get(), inertia);
  Transform& transform = GetTransform();
  info.m_startWorldTransform.setOrigin(ToBullet(transform.Position()));
  info.m_startWorldTransform.setRotation(ToBullet(transform.Rotation()));
  info.m_friction = friction;
  info.m_restitution = bounciness;
  info.m_rollingFriction = rolling;
  info.m_linearDamping = Drag;
  info.m_angularDamping = AngularDrag;
  bullet.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *bullet.body;

  bullet.link = {&Object(), this};
  body.setUserPointer(&bullet.link);
  // The gyroscopic term leaks spin into frozen axes of non-spheres.
  body.setFlags(body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  // Bodies never sleep: a sleeping body would miss later gravity changes and kinematic moves.
  body.setActivationState(DISABLE_DEACTIVATION);
  int group = CollisionGroup::Dynamic;
  if (IsKinematic) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    group = CollisionGroup::Kinematic;
  }
  if (trigger) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    group = CollisionGroup::Trigger;
  }
  if (!UseGravity) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (ContinuousCollision) {
    btVector3 center;
    btScalar radius;
    bullet.shape->getBoundingSphere(center, radius);
    body.setCcdMotionThreshold(radius * 0.5f);
    body.setCcdSweptSphereRadius(radius * 0.9f);
  }

  auto& world = GetScene().Physics().Internals();
  world.Add(bullet, group);
  if (!UseGravity) body.setGravity(btVector3(0, 0, 0));
  world.rigidBodies.push_back(this);
  if (!_detectCollisions) SetDetectCollisions(false);
  SetConstraints(_constraints);

  _state->currentPosition = _state->previousPosition = transform.Position();
  _state->currentRotation = _state->previousRotation = transform.Rotation();
  _state->seenTransformVersion = transform.Version();
}

void RigidBody::OnDisable() {
  BulletBody& bullet = _state->bullet;
  if (!bullet.world) return;
  std::erase(bullet.world->rigidBodies, this);
  bullet.world->Remove(bullet);
}

void RigidBody::RebuildShape() {
  BulletBody& bullet = _state->bullet;
  if (!bullet.world || !bullet.body) return;
  Vec3 velocity = Velocity();
  Vec3 spin = AngularVelocity();
  OnDisable();
  OnEnable();
  SetVelocity(velocity);
  SetAngularVelocity(spin);
}

Vec3 RigidBody::Position() const {
  if (!_state->bullet.body) return GetTransform().Position();
  return FromBullet(_state->bullet.body->getWorldTransform().getOrigin());
}

Quat RigidBody::Rotation() const {
  if (!_state->bullet.body) return GetTransform().Rotation();
  return FromBullet(_state->bullet.body->getWorldTransform().getRotation());
}

namespace {
// Puts a body somewhere new at once: no velocity is derived from the jump and nothing is
// interpolated across it.
void Teleport(BodyState& state, const btTransform& pose) {
  btRigidBody& body = *state.bullet.body;
  body.setWorldTransform(pose);
  body.setInterpolationWorldTransform(pose);
  body.clearForces();
  body.activate(true);
  if (!body.isStaticOrKinematicObject()) body.updateInertiaTensor();
  state.currentPosition = state.previousPosition = FromBullet(pose.getOrigin());
  state.currentRotation = state.previousRotation = FromBullet(pose.getRotation());
  state.showingRestingPose = false;
}
}  // namespace

void RigidBody::SetPosition(Vec3 position) {
  if (!_state->bullet.body) {
    GetTransform().SetPosition(position);
    return;
  }
  btTransform pose = _state->bullet.body->getWorldTransform();
  pose.setOrigin(ToBullet(position));
  Teleport(*_state, pose);
  _state->kinematicTargetPending = false;
}

void RigidBody::SetRotation(Quat rotation) {
  if (!_state->bullet.body) {
    GetTransform().SetRotation(rotation);
    return;
  }
  btTransform pose = _state->bullet.body->getWorldTransform();
  pose.setRotation(ToBullet(glm::normalize(rotation)));
  Teleport(*_state, pose);
  _state->kinematicTargetPending = false;
}

Vec3 RigidBody::Velocity() const {
  return _state->bullet.body ? FromBullet(_state->bullet.body->getLinearVelocity()) : Vec3(0.0f);
}

void RigidBody::SetVelocity(Vec3 velocity) {
  if (!_state->bullet.body) return;
  // Bullet ignores the frozen axes here; mask them so the body stays in its plane.
  _state->bullet.body->setLinearVelocity(ToBullet(velocity) * LinearFactor(_constraints));
  _state->bullet.body->activate(true);
}

Vec3 RigidBody::AngularVelocity() const {
  return _state->bullet.body ? FromBullet(_state->bullet.body->getAngularVelocity()) : Vec3(0.0f);
}

void RigidBody::SetAngularVelocity(Vec3 velocity) {
  if (!_state->bullet.body) return;
  _state->bullet.body->setAngularVelocity(FreeSpin(*_state, ToBullet(velocity)));
  _state->bullet.body->activate(true);
}

void RigidBody::SetMass(float mass) {
  Mass = mass;
  btRigidBody* body = _state->bullet.body.get();
  if (!body || IsKinematic) return;
  btVector3 inertia(0, 0, 0);
  body->getCollisionShape()->calculateLocalInertia(mass, inertia);
  body->setMassProps(mass, inertia);
  body->setLinearFactor(LinearFactor(_constraints));
  body->updateInertiaTensor();
}

void RigidBody::SetConstraints(int flags) {
  _constraints = flags;
  btRigidBody* body = _state->bullet.body.get();
  if (!body) return;
  // Position freezes hold world axes: the ball stays in its cube side's plane.
  btVector3 linear = LinearFactor(flags);
  body->setLinearFactor(linear);
  body->setLinearVelocity(body->getLinearVelocity() * linear);
  RigidBodyStepping::ApplyRotationFreezes(*_state, flags);
  body->setAngularVelocity(FreeSpin(*_state, body->getAngularVelocity()));
}

void RigidBody::SetDetectCollisions(bool on) {
  _detectCollisions = on;
  BulletBody& bullet = _state->bullet;
  if (!bullet.world) return;
  btBroadphaseProxy* proxy = bullet.body->getBroadphaseHandle();
  proxy->m_collisionFilterMask = on ? CollisionGroup::MaskOf(bullet.group) : 0;
  if (!on) {
    bullet.world->world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy,
                                                                                        &bullet.world->dispatcher);
  }
}

void RigidBody::MovePosition(Vec3 position) { _state->movePosition = position; }
void RigidBody::MoveRotation(Quat rotation) { _state->moveRotation = glm::normalize(rotation); }

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  btRigidBody* body = _state->bullet.body.get();
  if (!body || IsKinematic) return;
  body->activate(true);
  switch (mode) {
    case ForceMode::Force:
      body->applyCentralForce(ToBullet(force));
      break;
    case ForceMode::Acceleration:
      body->applyCentralForce(ToBullet(force * Mass));
      break;
    case ForceMode::Impulse:
      body->applyCentralImpulse(ToBullet(force));
      break;
    case ForceMode::VelocityChange:
      body->setLinearVelocity(body->getLinearVelocity() + ToBullet(force) * LinearFactor(_constraints));
      break;
  }
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
  btRigidBody* body = _state->bullet.body.get();
  if (!body || IsKinematic) return;
  body->activate(true);
  switch (mode) {
    // Torque impulses are masked exactly by the frozen axes; Bullet's torques leak into them
    // through the inertia. So a torque over the next step is given as that step's impulse.
    case ForceMode::Force:
      body->applyTorqueImpulse(ToBullet(torque) * FixedDeltaTime());
      break;
    case ForceMode::Acceleration:
      body->applyTorqueImpulse(body->getInvInertiaTensorWorld().inverse() * ToBullet(torque) * FixedDeltaTime());
      break;
    case ForceMode::Impulse:
      body->applyTorqueImpulse(ToBullet(torque));
      break;
    case ForceMode::VelocityChange:
      body->setAngularVelocity(body->getAngularVelocity() + FreeSpin(*_state, ToBullet(torque)));
      break;
  }
}

void RigidBodyStepping::Before(RigidBody& rigidBody, float seconds) {
  (void)seconds;
  BodyState& state = rigidBody.State();
  Transform& transform = rigidBody.Object().GetTransform();
  if (transform.Version() != state.seenTransformVersion) {
    // Game code moved the object itself: the body follows at once.
    state.seenTransformVersion = transform.Version();
    btTransform pose(ToBullet(transform.Rotation()), ToBullet(transform.Position()));
    Teleport(state, pose);
  }
  if (state.movePosition || state.moveRotation) MoveToRequestedPose(rigidBody);
  // The own axes turn with the body, so their world directions are taken afresh each step.
  if (!rigidBody.IsKinematic) ApplyRotationFreezes(state, rigidBody.GetConstraints());
}

namespace {

// How far off a world axis an own free axis may lie for Bullet's world-axis mask to serve.
constexpr btScalar AlignedWithin = 1e-4f;

// Whether a projector onto the free own axes (R diag(free) R^T) maps each world axis onto itself.
bool AlongWorldAxes(const btMatrix3x3& projector) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (i != j && std::fabs(projector[i][j]) > AlignedWithin) return false;
    }
  }
  return true;
}

// Bullet's exact world-axis mask for a projector that maps each world axis onto itself.
btVector3 WorldAxisMask(btScalar xx, btScalar yy, btScalar zz) {
  return {xx > 0.5f ? 1.0f : 0.0f, yy > 0.5f ? 1.0f : 0.0f, zz > 0.5f ? 1.0f : 0.0f};
}

// One free own axis (a ball in a cube's plane, every step): R diag(free) R^T is the free axis'
// world direction times itself, so its terms are single products, the same numbers the full
// product gives. True when that direction lies along a world axis and the mask serves.
bool MaskOneFreeAxis(btRigidBody& body, int freeAxis) {
  const btMatrix3x3& r = body.getWorldTransform().getBasis();
  btScalar x = r[0][freeAxis], y = r[1][freeAxis], z = r[2][freeAxis];
  if (std::fabs(x * y) > AlignedWithin || std::fabs(x * z) > AlignedWithin || std::fabs(y * z) > AlignedWithin) {
    return false;
  }
  body.setAngularFactor(WorldAxisMask(x * x, y * y, z * z));
  return true;
}

}  // namespace

void RigidBodyStepping::ApplyRotationFreezes(BodyState& state, int flags) {
  btRigidBody& body = *state.bullet.body;
  btVector3 free = FreeOwnAxes(flags);
  state.projectsSpin = false;
  int freeCount = static_cast<int>(free.x() + free.y() + free.z());
  if (freeCount == 0 || freeCount == 3) {
    body.setAngularFactor(free);
    return;
  }
  if (freeCount == 1 && MaskOneFreeAxis(body, free.x() > 0 ? 0 : free.y() > 0 ? 1 : 2)) return;
  // Projector onto the free own axes, in world space: R diag(free) R^T.
  const btMatrix3x3& r = body.getWorldTransform().getBasis();
  btMatrix3x3 projector = r.scaled(free) * r.transpose();
  if (AlongWorldAxes(projector)) {
    // Exact: Bullet's mask leaves a frozen world axis bit-identical through contacts.
    body.setAngularFactor(WorldAxisMask(projector[0][0], projector[1][1], projector[2][2]));
    return;
  }
  body.setAngularFactor(btVector3(1, 1, 1));
  state.projectsSpin = true;
  state.spinProjector = projector;
}

void FreezingDynamicsWorld::integrateTransforms(btScalar timeStep) {
  if (bodies && anyProjectsSpin) {
    for (RigidBody* rigidBody : *bodies) {
      BodyState& state = rigidBody->State();
      if (!state.projectsSpin) continue;
      btRigidBody& body = *state.bullet.body;
      body.setAngularVelocity(state.spinProjector * body.getAngularVelocity());
    }
  }
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

void RigidBodyStepping::MoveToRequestedPose(RigidBody& rigidBody) {
  BodyState& state = rigidBody.State();
  btRigidBody& body = *state.bullet.body;
  btTransform target = body.getWorldTransform();
  if (state.movePosition) target.setOrigin(ToBullet(*state.movePosition));
  if (state.moveRotation) target.setRotation(ToBullet(*state.moveRotation));
  bool turns = state.moveRotation.has_value();
  state.movePosition.reset();
  state.moveRotation.reset();
  if (rigidBody.IsKinematic) {
    state.kinematicTurnPending = turns;
    state.kinematicTarget = target;
    state.kinematicTargetPending = true;
  } else {
    Teleport(state, target);
  }
}

void RigidBodyStepping::After(RigidBody& rigidBody) {
  BodyState& state = rigidBody.State();
  btRigidBody& body = *state.bullet.body;
  // Only what the step moved needs reading back: a kinematic body turns only towards a target
  // rotation (or by a teleport, which sets the poses itself).
  bool mayHaveTurned = !rigidBody.IsKinematic || state.kinematicTurnPending;
  if (state.kinematicTargetPending) {
    // Land exactly on the target; the velocity of the step stays for the contacts it made.
    body.setWorldTransform(state.kinematicTarget);
    body.setInterpolationWorldTransform(state.kinematicTarget);
    state.kinematicTargetPending = false;
    state.kinematicTurnPending = false;
  }
  float cap = rigidBody.MaxAngularVelocity;
  btVector3 spin = body.getAngularVelocity();
  if (std::isfinite(cap) && spin.length() > cap) body.setAngularVelocity(spin * (cap / spin.length()));

  state.previousPosition = state.currentPosition;
  state.previousRotation = state.currentRotation;
  state.currentPosition = FromBullet(body.getWorldTransform().getOrigin());
  if (mayHaveTurned) state.currentRotation = FromBullet(body.getWorldTransform().getRotation());
  state.showingRestingPose = state.showingRestingPose && state.previousPosition == state.currentPosition &&
                             state.previousRotation == state.currentRotation;
}

void RigidBodyStepping::Interpolate(RigidBody& rigidBody, float blend) {
  BodyState& state = rigidBody.State();
  if (state.showingRestingPose) return;
  SceneObject& object = rigidBody.Object();
  Transform& transform = object.GetTransform();
  // Game code placed the object since the last step: show it there; the next step moves the body.
  if (transform.Version() != state.seenTransformVersion) return;
  Vec3 position = state.currentPosition;
  Quat rotation = state.currentRotation;
  bool moved = state.previousPosition != state.currentPosition;
  bool turned = state.previousRotation != state.currentRotation;
  if (moved) position = glm::mix(state.previousPosition, state.currentPosition, blend);
  if (turned) rotation = glm::slerp(state.previousRotation, state.currentRotation, blend);
  if (object.Parent()) {
    // A child's world pose also depends on its parent, which may move meanwhile: it is placed anew.
    transform.SetWorldPoseFromPhysics(position, rotation);
    return;
  }
  transform.SetRootPoseFromPhysics(position, rotation);
  state.showingRestingPose =
      (!moved || position == state.currentPosition) && (!turned || rotation == state.currentRotation);
}

}  // namespace engine
