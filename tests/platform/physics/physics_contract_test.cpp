// The physics contracts the game relies on, on real Bullet through the real loop.
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/transform.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/probe.h"

#include <nlohmann/json.hpp>

#include <cmath>

using engine::Vec3;
using nlohmann::json;

namespace {

// Builds small scenes from JSON and runs them in fixed steps. One step is 0.02 seconds, as the
// force test shows: 10 / 2 * 0.02 = 0.1. So Steps(150) is 3 seconds of simulated time.
class Physics : public EngineFixture {
 protected:
  // A scene that names an unregistered component is refused, so Probe has to be known before the
  // first Load.
  Physics() { Engine().Registry().Register<Probe>(); }

  // The box is 1 high and centred at -0.5, which puts its top face at y = 0. A ball of radius 0.5
  // at rest on it therefore has its centre at 0.5, the height several tests look for.
  static json Floor() {
    return {{"name", "Floor"},
            {"position", {0, -0.5, 0}},
            {"scale", {20, 1, 4}},
            {"components", {{"BoxCollider", json::object()}, {"Probe", json::object()}}}};
  }
  // The constraints are bits added together: 2, 4 and 8 hold the position along x, y and z, and
  // 16, 32 and 64 the turning about x, y and z. So 56 = 8 + 16 + 32 keeps a ball in a plane of
  // constant z and lets it spin about z only; 0 leaves it free.
  static json Ball(Vec3 at, int constraints = 0) {
    return {{"name", "Ball"},
            {"position", {at.x, at.y, at.z}},
            {"components",
             {{"RigidBody", {{"Mass", 1}, {"Constraints", constraints}}},
              {"SphereCollider", {{"Radius", 0.5}}},
              {"Probe", json::object()}}}};
  }
  engine::RigidBody& Body(const std::string& name) { return Get<engine::RigidBody>(name); }
};

// The zone reaches from y = 1 to y = 3. The resting ball's top is at y = 1 too, right at the
// zone's lower face, so a touch there that counted as a new entry would show up as a second one.
TEST_F(Physics, ABallFallingThroughATriggerEntersItOnce) {
  Load({{"objects",
         {Floor(),
          Ball({0, 6, 0}),
          {{"name", "Zone"},
           {"position", {0, 2, 0}},
           {"scale", {3, 2, 3}},
           {"components", {{"BoxCollider", {{"IsTrigger", true}}}, {"Probe", json::object()}}}}}}});
  Steps(150);  // falls through the zone, lands, rolls nowhere (flat floor)
  EXPECT_EQ(Get<Probe>("Zone").Count("trigger:Ball"), 1);
  EXPECT_EQ(Get<Probe>("Ball").Count("trigger:Zone"), 1);
  EXPECT_EQ(Get<Probe>("Ball").Count("collision:Zone"), 0) << "a trigger has no contact response";
  EXPECT_NEAR(Body("Ball").Position().y, 0.5f, 0.02f) << "the ball fell through the trigger onto the floor";
}

TEST_F(Physics, AKinematicMoverSlidingThroughATriggerEntersItOnce) {
  Load({{"objects",
         {{{"name", "Mover"},
           {"position", {-4, 1, 0}},
           {"scale", {2, 0.4, 2}},
           {"components", {{"RigidBody", {{"IsKinematic", true}}}, {"BoxCollider", json::object()}}}},
          {{"name", "Zone"},
           {"position", {0, 1, 0}},
           {"scale", {1.5, 2, 2}},
           {"components", {{"BoxCollider", {{"IsTrigger", true}}}, {"Probe", json::object()}}}}}}});
  auto& mover = Body("Mover");
  // The mover is 2 wide and the zone 1.5, so they overlap while the mover's centre is within 1.75
  // of the zone's. At 0.08 a step that lasts about 44 steps, all of which must count as a single
  // entry. The last position asked for is 3.92, well clear on the far side.
  for (int step = 0; step < 100; ++step) {
    mover.MovePosition({-4.0f + 0.08f * step, 1.0f, 0.0f});
    Steps(1);
  }
  EXPECT_EQ(Get<Probe>("Zone").Count("trigger:Mover"), 1);
}

TEST_F(Physics, EachStaticColliderIsABodyOfItsOwn) {
  // A solid floor with a trigger zone as its child: the floor stays solid, the zone a trigger.
  json floor = Floor();
  // The child's numbers are in the floor's scaled space: its centre is at -0.5 + 1.5 * 1 = 1 and
  // its size is 4 by 2 by 4 in the world. The zone thus stands on the floor from y = 0 to y = 2,
  // and the ball comes to rest inside it.
  floor["children"] = {{{"name", "Zone"},
                        {"position", {0, 1.5, 0}},
                        {"scale", {0.2, 2, 1}},
                        {"components", {{"BoxCollider", {{"IsTrigger", true}}}, {"Probe", json::object()}}}}};
  Load({{"objects", {floor, Ball({0, 4, 0}, 56)}}});
  Steps(150);
  EXPECT_NEAR(Body("Ball").Position().y, 0.5f, 0.02f) << "the ball rests on the floor";
  EXPECT_EQ(Get<Probe>("Floor/Zone").Count("trigger:Ball"), 1);
  // Floor, zone and ball. If the child's collider were merged into its parent's body there would
  // be two, and solid and trigger could not be told apart.
  EXPECT_EQ(Engine().CurrentScene()->Physics().BodyCount(), 3);
}

// The raft has a body but no collider of its own; its shape comes from the two boxes below it, 1
// to either side. Both are 1 high, so the raft settles with its centre at 0.5.
TEST_F(Physics, ABodyBuiltFromChildCollidersGoesWithItsScene) {
  json body = {{"name", "Raft"},
               {"position", {0, 3, 0}},
               {"components", {{"RigidBody", {{"Mass", 2}}}}},
               {"children",
                {{{"name", "Left"}, {"position", {-1, 0, 0}}, {"components", {{"BoxCollider", json::object()}}}},
                 {{"name", "Right"}, {"position", {1, 0, 0}}, {"components", {{"BoxCollider", json::object()}}}}}}};
  Load({{"objects", {Floor(), body}}});
  Steps(60);
  EXPECT_NEAR(Body("Raft").Position().y, 0.5f, 0.05f) << "both boxes carry the raft";
  Load({{"objects", {Floor()}}}, "Scenes/Tests/Next");  // tears the raft down with its scene
  Steps(5);
  // Only the new scene's floor is left. A raft that outlived its scene would be counted here as
  // well.
  EXPECT_EQ(Engine().CurrentScene()->Physics().BodyCount(), 1);
}

// The probe records each collision when it begins, so the contact examined below is the one from
// the landing, not from the ball at rest.
TEST_F(Physics, CollisionBeginsOnceWithContactPointsOnTheSurface) {
  Load({{"objects", {Floor(), Ball({0, 3, 0})}}});
  Steps(200);
  auto& ball = Get<Probe>("Ball");
  EXPECT_EQ(ball.Count("collision:Floor"), 1) << "resting and rolling keep the same contact";
  EXPECT_EQ(Get<Probe>("Floor").Count("collision:Ball"), 1);
  ASSERT_EQ(ball.Collisions.size(), 1u);
  const auto& collision = ball.Collisions[0];
  EXPECT_EQ(collision.OtherBody, nullptr) << "the floor is static";
  ASSERT_FALSE(collision.Contacts.empty());
  // Under a gravity of 9.81, a drop of 2.5 ends at about 7 units a second, or 0.14 in one step of
  // 0.02 seconds. The ball can be that deep in the floor when the contact is first seen, which is
  // why the tolerance is so wide.
  EXPECT_NEAR(collision.Contacts[0].Point.y, 0.0f, 0.15f) << "at the floor, give or take the first step's penetration";
  EXPECT_NEAR(collision.Contacts[0].Normal.y, 1.0f, 1e-3f) << "the normal points from the floor to the ball";
}

TEST_F(Physics, ConstraintFlagsHoldABodyInItsPlane) {
  // A ball on a tilted ramp that would slide off sideways (z) and spin about every axis.
  json ramp = {{"name", "Ramp"},
               {"position", {0, 0, 0}},
               {"rotation", {10, 0, -20}},
               {"scale", {20, 1, 20}},
               {"components", {{"BoxCollider", json::object()}}}};
  // 56 is 8 + 16 + 32 and holds z, 50 is 2 + 16 + 32 and holds x, and 126 is all six bits
  // together. The spins about x and y are checked from the bits themselves further down.
  struct Case {
    int flags;
    bool zHeld, xHeld;
  } cases[] = {{56, true, false}, {50, false, true}, {126, true, true}};
  for (const auto& c : cases) {
    Load({{"objects", {ramp, Ball({0.3f, 3, 0.2f}, c.flags)}}});
    auto& body = Body("Ball");
    // With a mass of 1 this gives the ball 5 units a second along both x and z at once, so the
    // held axis is pushed as hard as the free one.
    body.AddForce({5, 0, 5}, engine::ForceMode::Impulse);
    body.AddTorque({1, 1, 1}, engine::ForceMode::Impulse);
    Steps(120);
    Vec3 p = body.Position();
    Vec3 w = body.AngularVelocity();
    if (c.zHeld) {
      // Exact on purpose, here and for the other held values: a body that drifts and is pulled
      // back would pass a check with a tolerance, but a held axis must not move by even one bit.
      EXPECT_EQ(p.z, 0.2f) << "flags " << c.flags;
    }
    if (c.xHeld) {
      EXPECT_EQ(p.x, 0.3f) << "flags " << c.flags;
    }
    if (c.flags & 16) {
      EXPECT_EQ(w.x, 0.0f) << "flags " << c.flags;
    }
    if (c.flags & 32) {
      EXPECT_EQ(w.y, 0.0f) << "flags " << c.flags;
    }
    if (c.flags == 126) {
      EXPECT_EQ(p.y, 3.0f) << "freeze all holds the body where it was";
      EXPECT_EQ(w, Vec3(0.0f));
    }
  }
}

TEST_F(Physics, TorquesOfEveryModeKeepFrozenOwnAxesStill) {
  // A tilted plank frozen about its own x and y axes may only turn about its own z axis.
  for (auto mode : {engine::ForceMode::Force, engine::ForceMode::Acceleration, engine::ForceMode::Impulse,
                    engine::ForceMode::VelocityChange}) {
    Load({{"objects",
           {{{"name", "Plank"},
             {"rotation", {10, 20, 30}},
             {"scale", {3, 0.5, 1}},
             {"components",
              {{"RigidBody", {{"Mass", 2}, {"UseGravity", false}, {"Constraints", 56}}},
               {"BoxCollider", json::object()}}}}}}});
    auto& plank = Body("Plank");
    // The torque is given about world axes. On a plank tilted about all three, it has a share
    // along the frozen axes as well, and that share has to be removed in each mode.
    plank.AddTorque({1, 2, 3}, mode);
    Steps(3);
    // The velocity is in world axes, while the constraints hold for the plank's own. Undoing the
    // rotation makes the two comparable; the rounding this brings is why the checks on x and y
    // allow 1e-5.
    Vec3 w = glm::inverse(plank.Rotation()) * plank.AngularVelocity();  // about its own axes
    EXPECT_NEAR(w.x, 0.0f, 1e-5f) << static_cast<int>(mode);
    EXPECT_NEAR(w.y, 0.0f, 1e-5f) << static_cast<int>(mode);
    // The bound is low because a plain Force acts over one step only. The plank's inertia about z
    // is 2 / 12 * (9 + 0.25) = 1.54, so a torque of 3 gives roughly 3 * 0.02 / 1.54 = 0.04.
    EXPECT_GT(std::fabs(w.z), 0.01f) << static_cast<int>(mode);
  }
}

// The cube's side planes: a ball there is turned 270 degrees about y and carries flags 50, so its
// own z axis, the one left free, lies along world x, across its travel.
TEST_F(Physics, ASidePlaneBallRollsDownASlopeLikeAFrontPlaneBall) {
  json frontSlope = {{"name", "FrontSlope"},
                     {"rotation", {0, 0, -20}},
                     {"scale", {20, 1, 4}},
                     {"components", {{"BoxCollider", json::object()}}}};
  // The same slope in the plane x = 6, falling toward +z.
  json sideSlope = {{"name", "SideSlope"},
                    {"position", {6, 0, 0}},
                    {"rotation", {20, 0, 0}},
                    {"scale", {4, 1, 20}},
                    {"components", {{"BoxCollider", json::object()}}}};
  // The high limit on angular velocity keeps the spin from being capped on the way down, which
  // would turn rolling into sliding and spoil the comparison of spin and speed.
  auto ball = [](const char* name, Vec3 at, float yaw, int flags) {
    return json{{"name", name},
                {"position", {at.x, at.y, at.z}},
                {"rotation", {0, yaw, 0}},
                {"components",
                 {{"RigidBody", {{"Mass", 1}, {"Constraints", flags}, {"MaxAngularVelocity", 1000}}},
                  {"SphereCollider", {{"Radius", 0.5}, {"Friction", 0.6}}}}}};
  };
  // Half the slope's thickness, measured straight up through the tilt, is 0.5 / cos 20 = 0.532.
  // With the radius added, both balls start 1.032 above the centre of their slope.
  float lift = 0.5f / std::cos(glm::radians(20.0f)) + 0.5f;  // resting on the slope's top face
  Load({{"objects",
         {frontSlope, sideSlope, ball("FrontBall", {0, lift, 0}, 0, 56), ball("SideBall", {6, lift, 0}, 270, 50)}}});
  auto& front = Body("FrontBall");
  auto& side = Body("SideBall");
  Steps(60);

  Vec3 fv = front.Velocity(), sv = side.Velocity();
  Vec3 fw = front.AngularVelocity(), sw = side.AngularVelocity();
  // An assertion that ends the test, because the comparisons after it would also hold for two
  // balls that never moved.
  ASSERT_GT(fv.x, 1.0f) << "the front ball rolls down toward +x";
  EXPECT_EQ(side.Position().x, 6.0f) << "held in its plane";
  // The side plane's z plays the part of the front plane's x; y is shared by both.
  EXPECT_NEAR(side.Position().z, front.Position().x, 0.01f) << "as far down its slope";
  EXPECT_NEAR(side.Position().y, front.Position().y, 0.01f);
  EXPECT_NEAR(sv.z, fv.x, 0.01f) << "as fast";
  // Rolling, not sliding: the speed along the slope is the spin times the radius.
  EXPECT_NEAR(fw.z * -0.5f, glm::length(fv), 0.01f);
  // Rolling toward +z is a positive turn about x, while rolling toward +x is a negative one about
  // z, hence the opposite sign in the check of the front ball.
  EXPECT_NEAR(sw.x * 0.5f, glm::length(sv), 0.01f) << "the side ball turns about world x";
  EXPECT_EQ(sw.y, 0.0f);
  EXPECT_EQ(sw.z, 0.0f);
}

TEST_F(Physics, ATorqueImpulseAboutTheFreeAxisTurnsASidePlaneBall) {
  // The landing-spin correction gives a side-plane ball (F, 0, 0), a front-plane one (0, 0, -F).
  auto ball = [](const char* name, Vec3 at, float yaw, int flags) {
    return json{{"name", name},
                {"position", {at.x, at.y, at.z}},
                {"rotation", {0, yaw, 0}},
                {"components",
                 {{"RigidBody", {{"Mass", 1}, {"UseGravity", false}, {"Constraints", flags}}},
                  {"SphereCollider", {{"Radius", 0.5}}}}}};
  };
  // Gravity is off and nothing touches the balls, so after one step their spin comes from the
  // impulse alone.
  Load({{"objects", {ball("FrontBall", {0, 5, 0}, 0, 56), ball("SideBall", {6, 5, 4}, 270, 50)}}});
  Body("FrontBall").AddTorque({0, 0, -0.05f}, engine::ForceMode::Impulse);
  Body("SideBall").AddTorque({0.05f, 0, 0}, engine::ForceMode::Impulse);
  Steps(1);
  // The inertia is 0.4 * 1 * 0.25 = 0.1, so an impulse of 0.05 gives 0.5 radians a second. An
  // impulse is not multiplied by the length of the step.
  float expected = 0.05f / (0.4f * 1.0f * 0.25f);  // I = 2/5 m r^2
  EXPECT_NEAR(Body("FrontBall").AngularVelocity().z, -expected, 1e-3f);
  EXPECT_NEAR(Body("SideBall").AngularVelocity().x, expected, 1e-3f);
  EXPECT_EQ(Body("SideBall").AngularVelocity().y, 0.0f);
  // After the turn of 270 degrees the ball's own x axis, which is frozen, lies along world z.
  EXPECT_EQ(Body("SideBall").AngularVelocity().z, 0.0f);
}

TEST_F(Physics, MovePositionTakesEffectAtTheNextStep) {
  Load({{"objects",
         {{{"name", "Mover"},
           {"components", {{"RigidBody", {{"IsKinematic", true}}}, {"BoxCollider", json::object()}}}}}}});
  auto& mover = Body("Mover");
  mover.MovePosition({2, 0, 0});
  EXPECT_EQ(mover.Position(), Vec3(0.0f)) << "a request, not a teleport";
  Steps(1);
  EXPECT_EQ(mover.Position(), Vec3(2, 0, 0));
}

TEST_F(Physics, AKinematicBodyMovesAtTheSpeedOfItsMovesAndStopsWithThem) {
  Load({{"objects",
         {{{"name", "Mover"},
           {"components", {{"RigidBody", {{"IsKinematic", true}}}, {"BoxCollider", json::object()}}}}}}});
  auto& mover = Body("Mover");
  float seconds = Engine().FixedDeltaTime();
  for (int step = 1; step <= 10; ++step) {
    // Each target is counted from the start, not from where the body is now: 0.04 further along x
    // and 0.06 radians further round at every step. The velocity the body reports has to come from
    // the distance between one target and the next.
    mover.MovePosition({2.0f * seconds * step, 0, 0});
    mover.MoveRotation(glm::angleAxis(3.0f * seconds * step, Vec3(0, 0, 1)));
    Steps(1);
    EXPECT_NEAR(mover.Velocity().x, 2.0f, 1e-3f) << "step " << step;
    EXPECT_NEAR(mover.AngularVelocity().z, 3.0f, 0.03f) << "step " << step;
  }
  // A step with no move asked for, which has to bring the reported velocity back to zero.
  Steps(1);
  // What stands still pushes nothing: the velocity of the last move does not linger.
  EXPECT_EQ(mover.Velocity(), Vec3(0.0f));
  EXPECT_LT(glm::length(mover.AngularVelocity()), 0.05f);
}

TEST_F(Physics, AForceChangesVelocityByForceOverMassTimesOneStep) {
  Load({{"objects",
         {{{"name", "Body"},
           {"components",
            {{"RigidBody", {{"Mass", 2}, {"UseGravity", false}}}, {"SphereCollider", json::object()}}}}}}});
  auto& body = Body("Body");
  body.AddForce({10, 0, 0});
  Steps(1);
  EXPECT_NEAR(body.Velocity().x, 10.0f / 2.0f * Engine().FixedDeltaTime(), 1e-6f);
  // No force is added before this second step. One that stayed in effect would double the speed to
  // 0.2.
  Steps(1);
  EXPECT_NEAR(body.Velocity().x, 0.1f, 1e-6f) << "the force acted over one step only";
}

// The ball starts in touch with the pusher: the pusher's face is at -3 + 0.5 = -2.5, and so is the
// near side of the ball.
TEST_F(Physics, AKinematicPusherMovesABallAtItsOwnSpeed) {
  Load({{"objects",
         {Floor(),
          {{"name", "Pusher"},
           {"position", {-3, 0.75, 0}},
           {"scale", {1, 1.5, 2}},
           {"components", {{"RigidBody", {{"IsKinematic", true}}}, {"BoxCollider", json::object()}}}},
          Ball({-2.0f, 0.5f, 0}, 56)}}});
  auto& pusher = Body("Pusher");
  // The target is kept here and not read back from the body, because a move only shows in the
  // body's position after the next step.
  Vec3 at{-3, 0.75f, 0};
  for (int step = 0; step < 100; ++step) {
    at.x += 2.0f * Engine().FixedDeltaTime();  // 2 units per second
    pusher.MovePosition(at);
    Steps(1);
  }
  auto& ball = Body("Ball");
  // After 100 steps of 0.04 the pusher's centre is at 1 and its face at 1.5, so the ball's centre
  // must be beyond 1.45. A ball that the pusher had passed through would be left behind.
  EXPECT_GT(ball.Position().x, at.x + 0.5f - 0.05f) << "the ball is ahead of the pusher's face";
  EXPECT_GE(ball.Velocity().x, 1.9f);
}

TEST_F(Physics, GravitySurvivesASceneChange) {
  Load({{"objects", {Ball({0, 5, 0})}}});
  // Gravity is set on the class, not on one scene's world, so the value has to outlive the world
  // it was set under. Pointing it upward makes it impossible to confuse with a fresh scene's
  // downward pull.
  engine::PhysicsWorld::SetGravity({0, 9.81f, 0});
  Load({{"objects", {Ball({0, 5, 0})}}}, "Scenes/Tests/Second");
  EXPECT_EQ(engine::PhysicsWorld::Gravity(), Vec3(0, 9.81f, 0));
  Steps(10);
  EXPECT_GT(Body("Ball").Position().y, 5.0f) << "the new scene's ball falls up";
  // The change is traced once, when it is made; the scene that takes it over adds no line of its
  // own.
  EXPECT_EQ(TraceLines("gravity").size(), 1u);
}

TEST_F(Physics, ATeleportedBodyAppearsThereAtOnceNotSmeared) {
  Load({{"objects", {Ball({0, 50, 0})}}});
  auto& transform = Object("Ball").GetTransform();
  // Lets the ball fall for a while, so that there are earlier poses to blend with when it is
  // moved.
  Frames(30);
  transform.SetPosition({5, 10, 0});
  // Every frame after the teleport draws the ball near its new place, never between the two.
  for (int frame = 0; frame < 5; ++frame) {
    Frames(1);
    // The ball never leaves x = 0 before the teleport, so a pose blended halfway between old and
    // new would show here as 2.5. The height gets more room, since the ball may go on falling.
    EXPECT_NEAR(transform.Position().x, 5.0f, 1e-4f);
    EXPECT_LT(std::abs(transform.Position().y - 10.0f), 0.5f);
  }
}

TEST_F(Physics, DrawnPosesLieBetweenTheLastTwoSteps) {
  // There is no floor, so the ball keeps falling through all 60 frames and each later pose is a
  // lower one.
  Load({{"objects", {Ball({0, 50, 0})}}});
  auto& transform = Object("Ball").GetTransform();
  auto& body = Body("Ball");
  float previousDrawn = transform.Position().y;
  for (int frame = 0; frame < 60; ++frame) {
    Frames(1);
    float drawn = transform.Position().y;
    EXPECT_LE(drawn, previousDrawn + 1e-5f) << "a falling ball never jumps back up";
    // The body holds the pose of the latest step, the lowest so far. A drawn pose below it would
    // have been guessed ahead of the simulation instead of blended from steps already taken.
    EXPECT_GE(drawn, body.Position().y - 1e-4f) << "the drawn pose never runs ahead of the simulation";
    previousDrawn = drawn;
  }
}

// Two runs of the same scene in one process, bit for bit.
TEST_F(Physics, RunsAreDeterministicToTheBit) {
  auto run = [this] {
    json ramp = {{"name", "Ramp"},
                 {"rotation", {0, 0, -12}},
                 {"scale", {20, 1, 4}},
                 {"components", {{"BoxCollider", {{"Friction", 0.6}}}}}};
    Load({{"objects", {ramp, Ball({-3, 4, 0}, 56)}}});
    // Gravity outlives a scene change, and a run flips it at steps 0, 70, 140, 210 and 280. Five
    // flips leave it reversed, so without this reset the second run would start with the opposite
    // pull and diverge at once.
    engine::PhysicsWorld::ResetGravity();
    std::vector<Vec3> path;
    for (int i = 0; i < 300; ++i) {
      if (i % 70 == 0) {
        Vec3 g = engine::PhysicsWorld::Gravity();
        engine::PhysicsWorld::SetGravity({g.x, -g.y, g.z});
      }
      Steps(1);
      path.push_back(Body("Ball").Position());
    }
    return path;
  };
  auto first = run();
  auto second = run();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    // Compares the bytes, not the values: == would take 0.0 and -0.0 for equal, though their bits
    // differ. Stopping at the first difference names the step where the runs part.
    ASSERT_EQ(std::memcmp(&first[i], &second[i], sizeof(Vec3)), 0) << "diverged at step " << i;
  }
}

}  // namespace
