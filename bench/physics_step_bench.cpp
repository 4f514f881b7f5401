// What the engine adds to a physics step: one level-sized scene (a ball, 40 static boxes, 6
// kinematic movers, 5 triggers) stepped through the engine's loop, against the same bodies stepped
// by Bullet alone with the bookkeeping any game needs (moving the kinematic bodies, finding the
// contacts that began). Gravity flips every 60 steps in both, as taps do in play.
//
// The same bodies means the same simulation: Bullet alone gets the engine's box margins, the
// ball's damping, spin cap, swept sphere and lack of a gyroscopic term, and the movers' path, so
// both sides compute the same contacts step for step. Each round checks it: the ball must end
// where the engine's ball ended, to the bit, or the comparison is refused.
//
// A shared machine's speed drifts over seconds, so one long run of each side compares two
// different machines. Instead both sides run the same steps from a fresh world in short rounds,
// engine and Bullet alone in turn; each round gives one ratio, and the last line is the median
// ratio with the middle half of the rounds around it.
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float StepSeconds = 0.02f;
constexpr int GravityFlipSteps = 60;
// What the engine's components set or default to, given to Bullet alone as well.
constexpr float BoxMargin = 0.01f;           // BoxCollider
constexpr float BallRadius = 0.4f;           // the scene's SphereCollider
constexpr float BallBounciness = 0.6f;       // the scene's SphereCollider
constexpr float BallAngularDamping = 0.05f;  // RigidBody::AngularDrag
constexpr float BallSpinCap = 7.0f;          // RigidBody::MaxAngularVelocity
constexpr float MoverReach = 2.0f;           // SandboxMover's Offset along x
constexpr float MoverPeriod = 4.19f;         // SandboxMover's Period

struct BoxSpec {
  btVector3 center, halfExtents;
};

// The walls of a 12 x 24 arena with ledges: 40 static boxes in all.
std::vector<BoxSpec> StaticBoxes() {
  std::vector<BoxSpec> boxes = {{{0, -0.5f, 0}, {6, 0.5f, 1}},
                                {{0, 24.5f, 0}, {6, 0.5f, 1}},
                                {{-6.5f, 12, 0}, {0.5f, 12, 1}},
                                {{6.5f, 12, 0}, {0.5f, 12, 1}}};
  for (int i = 0; i < 36; ++i) {
    float x = -4.5f + (i % 6) * 1.8f;
    float y = 2.0f + (i / 6) * 3.5f;
    boxes.push_back({{x, y, 0}, {0.4f, 0.15f, 1}});
  }
  return boxes;
}
std::vector<BoxSpec> MoverBoxes() {
  std::vector<BoxSpec> boxes;
  for (int i = 0; i < 6; ++i) boxes.push_back({{-3.0f + (i % 2) * 6.0f, 3.5f + i * 3.5f, 0}, {0.8f, 0.2f, 1}});
  return boxes;
}
std::vector<BoxSpec> TriggerBoxes() {
  std::vector<BoxSpec> boxes;
  for (int i = 0; i < 5; ++i) boxes.push_back({{-4.0f + i * 2.0f, 1.0f + i * 4.0f, 0}, {0.6f, 0.6f, 1}});
  return boxes;
}
// Where SandboxMover puts a mover `seconds` (summed step by step, as it does) into the run.
btVector3 MoverOffset(float seconds) { return {MoverReach * std::sin(seconds * 6.2831853f / MoverPeriod), 0, 0}; }

// Where the ball ended each round, engine and Bullet alone in the order they ran.
std::vector<btVector3> engineBallEnds, bulletBallEnds;

// --- Through the engine -------------------------------------------------------------------------

nlohmann::json Box(const std::string& name, const BoxSpec& box, nlohmann::json components) {
  return {{"name", name},
          {"position", {box.center.x(), box.center.y(), box.center.z()}},
          {"scale", {box.halfExtents.x() * 2, box.halfExtents.y() * 2, box.halfExtents.z() * 2}},
          {"components", components}};
}

nlohmann::json EngineScene() {
  nlohmann::json objects = nlohmann::json::array();
  int n = 0;
  for (auto& box : StaticBoxes())
    objects.push_back(Box("Wall" + std::to_string(n++), box, {{"BoxCollider", nlohmann::json::object()}}));
  n = 0;
  for (auto& box : MoverBoxes()) {
    objects.push_back(Box("Mover" + std::to_string(n++), box,
                          {{"RigidBody", {{"IsKinematic", true}}},
                           {"BoxCollider", nlohmann::json::object()},
                           {"SandboxMover", {{"Offset", {MoverReach, 0, 0}}, {"Period", MoverPeriod}}}}));
  }
  n = 0;
  for (auto& box : TriggerBoxes()) {
    objects.push_back(Box("Trigger" + std::to_string(n++), box, {{"BoxCollider", {{"IsTrigger", true}}}}));
  }
  objects.push_back({{"name", "Ball"},
                     {"position", {0.3, 12, 0}},
                     {"components",
                      {{"RigidBody", {{"Mass", 1}, {"Constraints", 56}, {"ContinuousCollision", true}}},
                       {"SphereCollider", {{"Radius", BallRadius}, {"Bounciness", BallBounciness}}}}}});
  return {{"objects", objects}};
}

void EngineStep(benchmark::State& state) {
  engine::EngineSettings settings;
  settings.FixedStep = StepSeconds;
  engine::Engine engine(settings);
  std::string error;
  if (!engine.LoadSceneFromJson("Scenes/Bench", EngineScene(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::PhysicsWorld::ResetGravity();
  for (auto _ : state) {
    if (engine.PhysicsStepCount() % GravityFlipSteps == 0) {
      engine::Vec3 g = engine::PhysicsWorld::Gravity();
      engine::PhysicsWorld::SetGravity({g.x, -g.y, g.z});
    }
    // One frame of exactly one physics step: the loop's whole cost per step.
    engine.RunFrame(StepSeconds);
  }
  state.counters["steps"] = static_cast<double>(engine.PhysicsStepCount());
  engine::Vec3 ball = engine.CurrentScene()->Find("Ball")->GetComponent<engine::RigidBody>()->Position();
  engineBallEnds.emplace_back(ball.x, ball.y, ball.z);
  engine::PhysicsWorld::ResetGravity();
}

// --- Bullet alone -------------------------------------------------------------------------------

struct RawWorld {
  // As the engine does: pools for 256 manifolds and pair algorithms instead of Bullet's 4096.
  static btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration configuration{SmallPools()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> movers;
  std::vector<btTransform> moverOrigins;
  std::vector<btTransform> targets;
  btRigidBody* ball = nullptr;
  std::set<std::pair<const btCollisionObject*, const btCollisionObject*>> touching;
  int steps = 0;
  float moverSeconds = 0;

  btRigidBody* Add(const BoxSpec& box, float mass, int flags, int group, int mask) {
    shapes.push_back(std::make_unique<btBoxShape>(box.halfExtents));
    shapes.back()->setMargin(BoxMargin);
    btTransform pose(btQuaternion::getIdentity(), box.center);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get());
    info.m_startWorldTransform = pose;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody* body = bodies.back().get();
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    world.addRigidBody(body, group, mask);
    return body;
  }

  RawWorld() {
    for (auto& box : StaticBoxes()) Add(box, 0, btCollisionObject::CF_STATIC_OBJECT, 2, 1);
    for (auto& box : MoverBoxes()) {
      btRigidBody* mover = Add(box, 0, btCollisionObject::CF_KINEMATIC_OBJECT, 4, 1 | 8);
      mover->setActivationState(DISABLE_DEACTIVATION);
      movers.push_back(mover);
      moverOrigins.push_back(mover->getWorldTransform());
    }
    for (auto& box : TriggerBoxes()) Add(box, 0, btCollisionObject::CF_NO_CONTACT_RESPONSE, 8, 1 | 4);
    shapes.push_back(std::make_unique<btSphereShape>(BallRadius));
    btVector3 inertia;
    shapes.back()->calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shapes.back().get(), inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), {0.3f, 12, 0});
    info.m_restitution = BallBounciness;
    info.m_angularDamping = BallAngularDamping;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    ball = bodies.back().get();
    ball->setFlags(ball->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    ball->setLinearFactor({1, 1, 0});
    ball->setAngularFactor({0, 0, 1});
    ball->setActivationState(DISABLE_DEACTIVATION);
    ball->setCcdMotionThreshold(BallRadius * 0.5f);
    ball->setCcdSweptSphereRadius(BallRadius * 0.9f);
    world.addRigidBody(ball, 1, 1 | 2 | 4 | 8);
    world.setGravity({0, -9.81f, 0});
    // As the engine does: static boxes never move, so only moving bodies' bounds are refreshed.
    world.setForceUpdateAllAabbs(false);
    targets = moverOrigins;
    world.setInternalTickCallback(BeforeSolving, this, true);
  }

  // Kinematic moves as Bullet needs them to push: the target is known before the step, the
  // velocity towards it is set after Bullet saved the kinematic state, and the body lands on the
  // target after the step.
  static void BeforeSolving(btDynamicsWorld* world, btScalar timeStep) {
    auto* self = static_cast<RawWorld*>(world->getWorldUserInfo());
    for (size_t i = 0; i < self->movers.size(); ++i) {
      btVector3 linear, angular;
      btTransformUtil::calculateVelocity(self->movers[i]->getWorldTransform(), self->targets[i], timeStep, linear,
                                         angular);
      self->movers[i]->setLinearVelocity(linear);
      self->movers[i]->setAngularVelocity(angular);
    }
  }

  void Step() {
    if (steps % GravityFlipSteps == 0) world.setGravity(-world.getGravity());
    moverSeconds += StepSeconds;
    for (size_t i = 0; i < movers.size(); ++i) {
      targets[i] = moverOrigins[i];
      targets[i].setOrigin(targets[i].getOrigin() + MoverOffset(moverSeconds));
    }
    world.stepSimulation(StepSeconds, 0, StepSeconds);
    btVector3 spin = ball->getAngularVelocity();
    if (spin.length() > BallSpinCap) ball->setAngularVelocity(spin * (BallSpinCap / spin.length()));
    for (size_t i = 0; i < movers.size(); ++i) {
      movers[i]->setWorldTransform(targets[i]);
      movers[i]->setInterpolationWorldTransform(targets[i]);
    }
    std::set<std::pair<const btCollisionObject*, const btCollisionObject*>> now;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
      if (manifold->getNumContacts() > 0) now.insert(std::minmax(manifold->getBody0(), manifold->getBody1()));
    }
    int began = 0;
    for (auto& pair : now) began += touching.count(pair) == 0;
    benchmark::DoNotOptimize(began);
    touching = std::move(now);
    ++steps;
  }
};

void BulletStep(benchmark::State& state) {
  RawWorld raw;
  for (auto _ : state) raw.Step();
  state.counters["steps"] = raw.steps;
  const btVector3& ball = raw.ball->getWorldTransform().getOrigin();
  bulletBallEnds.emplace_back(ball.x(), ball.y(), ball.z());
}

constexpr int RoundSteps = 1500;  // 30 s of play a round
constexpr int Rounds = 101;

// The CPU time a step of each round, engine and Bullet alone in the order they ran.
class RoundReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred) {
        failed = true;
        std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
        continue;
      }
      double cost = run.GetAdjustedCPUTime();  // microseconds a step (the runs' unit)
      (run.run_name.function_name.rfind("engine", 0) == 0 ? engine : bullet).push_back(cost);
    }
  }
  std::vector<double> engine, bullet;
  bool failed = false;
};

double Quantile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  double at = fraction * static_cast<double>(values.size() - 1);
  auto below = static_cast<size_t>(at);
  size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int round = 0; round < Rounds; ++round) {
    benchmark::RegisterBenchmark("engine/step", EngineStep)->Iterations(RoundSteps)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("bullet/step", BulletStep)->Iterations(RoundSteps)->Unit(benchmark::kMicrosecond);
  }
  RoundReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.failed || reporter.engine.empty() || reporter.engine.size() != reporter.bullet.size()) return 1;
  if (engineBallEnds != bulletBallEnds) {
    std::fprintf(stderr, "the engine and Bullet alone stepped different simulations: their balls ended apart\n");
    return 1;
  }
  std::vector<double> ratios;
  for (size_t i = 0; i < reporter.engine.size(); ++i) ratios.push_back(reporter.engine[i] / reporter.bullet[i]);
  std::printf("engine %.2f us, bullet alone %.2f us a step (medians of %zu rounds of %d steps)\n",
              Quantile(reporter.engine, 0.5), Quantile(reporter.bullet, 0.5), ratios.size(), RoundSteps);
  std::printf("engine/bullet step cost ratio: %.3f [middle half %.3f to %.3f]\n", Quantile(ratios, 0.5),
              Quantile(ratios, 0.25), Quantile(ratios, 0.75));
  return 0;
}
