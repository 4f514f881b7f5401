#pragma once
// Bullet-side state of the physics layer; included only by platform/physics sources.
#include "platform/physics/physics_world.h"
#include "platform/scene/math.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

class SceneObject;
class RigidBody;

inline btVector3 ToBullet(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBullet(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBullet(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Collision groups: kinematic bodies meet triggers (a moving platform can enter one), static
// bodies meet only dynamic ones.
namespace CollisionGroup {
inline constexpr int Dynamic = 1;
inline constexpr int Static = 2;
inline constexpr int Kinematic = 4;
inline constexpr int Trigger = 8;
inline constexpr int MaskOf(int group) {
  switch (group) {
    case Dynamic:
      return Dynamic | Static | Kinematic | Trigger;
    case Static:
      return Dynamic;
    case Kinematic:
      return Dynamic | Trigger;
    default:
      return Dynamic | Kinematic;
  }
}
}  // namespace CollisionGroup

// Stored as the Bullet body's user pointer: whom to tell about contacts.
struct BodyLink {
  SceneObject* object = nullptr;
  RigidBody* rigidBody = nullptr;
};

// The Bullet body and its shapes; owned by a RigidBody, or by a Collider for a static body.
struct BulletBody {
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  BodyLink link;
  PhysicsWorld::Impl* world = nullptr;
  int group = CollisionGroup::Static;
};

struct StaticBody {
  BulletBody bullet;
};

// Laid out for the step: what every step reads and writes for every body comes right after the
// Bullet body's pointer, so a step touches a few cache lines of it rather than all of them.
struct alignas(64) BodyState {
  BulletBody bullet;
  uint64_t seenTransformVersion = 0;
  bool kinematicTargetPending = false;
  bool kinematicTurnPending = false;  // the pending target turns the body as well
  // Rotation freezes act on the body's own axes. Bullet masks spin per world axis only, which
  // serves whenever the free own axes lie along world axes (a ball in any of the cube's planes);
  // otherwise the spin is projected onto the free own axes before each integration.
  bool projectsSpin = false;
  // The object shows currentPosition and currentRotation already, and both poses are the same:
  // drawing between them changes nothing until the next step.
  bool showingRestingPose = false;
  // The last two simulated poses, for drawing between steps.
  Vec3 previousPosition{0.0f}, currentPosition{0.0f};
  Quat previousRotation{1, 0, 0, 0}, currentRotation{1, 0, 0, 0};
  std::optional<Vec3> movePosition;
  std::optional<Quat> moveRotation;
  btTransform kinematicTarget;
  btMatrix3x3 spinProjector = btMatrix3x3::getIdentity();  // world space
};

// Bullet's world, with the spin of bodies frozen about tilted own axes held to their free axes,
// and kinematic bodies given the velocity that takes them to their targets.
class FreezingDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  std::vector<RigidBody*>* bodies = nullptr;
  // Whether any body of the step under way projects its spin; most steps none does.
  bool anyProjectsSpin = true;
  // The kinematic bodies of the step under way.
  std::vector<BodyState*>* kinematicBodies = nullptr;

 protected:
  void integrateTransforms(btScalar timeStep) override;
  void saveKinematicState(btScalar timeStep) override;
};

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();
  // Bullet prepares 4096 contact manifolds and pair algorithms up front, writing 4 MB before the
  // first step; a level has a few dozen bodies. Past the pools Bullet allocates as it goes.
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }

  void Add(BulletBody& body, int group);
  void Remove(BulletBody& body);
  void ApplyGravity(Vec3 gravity);
  void ReportContacts();
  bool ShapesOverlap(const btCollisionObject* a, const btCollisionObject* b);
  bool TriggerOverlaps(const btPersistentManifold& manifold, bool wasTouching);

  btDefaultCollisionConfiguration configuration{SmallPools()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  FreezingDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

  std::vector<RigidBody*> rigidBodies;      // in the order they joined
  std::vector<RigidBody*> steppedBodies;    // the bodies of the step under way, kept to save allocations
  std::vector<BodyState*> kinematicBodies;  // the kinematic bodies of the step under way
  // Pairs touching after the last step, sorted; the next step's list is built in `touchingScratch`.
  using BodyPair = std::pair<const btCollisionObject*, const btCollisionObject*>;
  std::vector<BodyPair> touchingPairs, touchingScratch;
  bool WasTouching(const BodyPair& pair) const {
    return std::binary_search(touchingPairs.begin(), touchingPairs.end(), pair);
  }
  float stepSeconds = 0.02f;
  long steps = 0;
};

// The per-step work of a RigidBody, called by its world.
struct RigidBodyStepping {
  // Carries out move requests and game-side transform changes.
  static void Before(RigidBody& body, float seconds);
  static void MoveToRequestedPose(RigidBody& body);
  // Finishes kinematic moves, caps spin, and records the new pose.
  static void After(RigidBody& body);
  static void Interpolate(RigidBody& body, float blend);
  // Maps the body's rotation freezes (own axes) onto Bullet's world-axis mask for its pose now.
  static void ApplyRotationFreezes(BodyState& state, int flags);
};

// Builds a body's shape from colliders: one shape, or a compound of several.
void BuildShape(BulletBody& body, SceneObject& owner, bool& isTrigger, float& friction, float& bounciness,
                float& rollingFriction);

}  // namespace engine
