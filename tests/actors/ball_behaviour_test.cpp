// The ball through the real loop: its death, the five-step reset, the velocity history, the
// landing spin correction and its contact wedges.

#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"

#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <string>

using engine::Vec2;
using engine::Vec3;
namespace Constraints = engine::Constraints;

namespace {

// A ball on a frictionless floor, no gravity unless a test sets it; its walls named as asked.
nlohmann::json BallScene(const std::string& floorName = "cube_frame_floor", Vec3 ballAt = {0, 5, 0}) {
  return {{"objects",
           {{{"name", floorName},
             {"position", {0, -0.5, 0}},
             {"scale", {40, 1, 2}},
             {"components", {{"BoxCollider", {{"Friction", 0.0}}}}}},
            {{"name", "Ball"},
             {"prefab", "Ball"},
             {"position", {ballAt.x, ballAt.y, ballAt.z}},
             {"components", {{"RigidBody", {{"Drag", 0.0}}}}}}}}};
}

class BallTest : public LevelFixture {};

TEST_F(BallTest, DieHidesFreezesAndRaisesBallDiedOnceUntilTheResetHasRun) {
  Load(BallScene());
  Steps(2);
  int died = 0;
  MainBall().BallDied.Subscribe([&](engine::Component*, const engine::EventArgs&) { ++died; });

  MainBall().Die();
  MainBall().Die();
  EXPECT_EQ(died, 1);
  EXPECT_FALSE(Get<engine::MeshRenderer>("Ball").Visible);
  EXPECT_EQ(BallBody().GetConstraints(), Constraints::FreezeAll);
  EXPECT_FALSE(Object("BallShadow").ActiveSelf());
  EXPECT_TRUE(Get<engine::ParticleEffect>("BallParticles").IsPlaying());

  MainBall().Reset();
  Steps(2);
  MainBall().Die();  // hidden during the reset: ignored
  EXPECT_EQ(died, 1);
  Steps(3);
  MainBall().Die();
  EXPECT_EQ(died, 2);
}

TEST_F(BallTest, ResetTakesFivePhysicsStepsAndRestoresTheStart) {
  Load(BallScene());
  Vec3 start = BallBody().Position();
  Steps(1);
  BallBody().SetPosition({3, 2, 0});
  BallBody().SetVelocity({4, 1, 0});
  BallBody().SetAngularVelocity({0, 0, 7});
  Steps(3);

  MainBall().Reset();
  EXPECT_FALSE(Get<engine::MeshRenderer>("Ball").Visible) << "hidden at once";
  // counter before the step: 5, 4, 3 clear the flags, 2 moves to the start, 1 restores.
  const int flagsAfterStep[] = {Constraints::None, Constraints::None, Constraints::None, Constraints::None, 56};
  for (int step = 0; step < 5; ++step) {
    Engine().RunFrame(0.02);  // exactly one physics step a frame
    EXPECT_EQ(BallBody().GetConstraints(), flagsAfterStep[step]) << "after step " << step + 1;
    EXPECT_EQ(Get<engine::MeshRenderer>("Ball").Visible, step == 4) << "after step " << step + 1;
  }
  EXPECT_EQ(MainBall().ResetCounter(), 0);
  EXPECT_FALSE(MainBall().IsDead());
  // Zeroed before the step, so the step adds only one step of gravity.
  EXPECT_NEAR(glm::length(BallBody().Velocity()), 9.81f * 0.02f, 1e-3f);
  EXPECT_NEAR(glm::length(BallBody().AngularVelocity()), 0.0f, 1e-4f);
  // Placed one step before the velocities are cleared, so it drifts by at most that one step.
  EXPECT_NEAR(glm::distance(BallBody().Position(), start), 0.0f, 0.05f);
  EXPECT_TRUE(Object("BallShadow").ActiveSelf());
}

TEST_F(BallTest, AverageVelocityIsTheMeanOfAtMostTenSteps) {
  engine::PhysicsWorld::SetGravity({0, 0, 0});
  Load(BallScene());
  BallBody().SetVelocity({1, 0, 0});
  EXPECT_EQ(MainBall().GetAverageVelocity(), Vec3(1, 0, 0)) << "before the first step: the current velocity";
  Steps(10);
  BallBody().SetVelocity({12, 0, 0});
  Steps(1);
  // Ten samples: nine of 1 and one of 12.
  EXPECT_NEAR(MainBall().GetAverageVelocity().x, (9.0f * 1.0f + 12.0f) / 10.0f, 1e-3f);
}

TEST_F(BallTest, ContactWedgesAreStrictTriangles) {
  const Vec2 c(1, 2);
  const float s = BallBehaviour::BallSize;
  struct Case {
    Vec2 point;
    bool top, bottom;
  } cases[] = {
      {c + Vec2(0, 0.45f), true, false},                          // straight above, inside
      {c + Vec2(0, -0.45f), false, true},                         // straight below
      {c + Vec2(0.3f, 0.4f), true, false},                        // inside the upper wedge, off the vertical
      {c + Vec2(0.4f, 0.3f), false, false},                       // beyond 45 degrees: the side
      {c + Vec2(0.3f, 0.3f), false, false},                       // exactly 45 degrees: on an edge
      {c + Vec2(-0.2f, -0.2f), false, false},                     // on the lower wedge's edge
      {c + Vec2(0, s), false, false},                             // exactly s above: on the far edge
      {c + Vec2(0, -s), false, false},        {c, false, false},  // the centre is a corner
      {c + Vec2(0, 0.7f), false, false},                          // above the wedge
  };
  for (const Case& k : cases) {
    bool top = BallBehaviour::IsPointInClockwiseTriangle(k.point, c, c + Vec2(s, s), c + Vec2(-s, s));
    bool bottom = BallBehaviour::IsPointInClockwiseTriangle(k.point, c, c + Vec2(-s, -s), c + Vec2(s, -s));
    EXPECT_EQ(top, k.top) << k.point.x << "," << k.point.y;
    EXPECT_EQ(bottom, k.bottom) << k.point.x << "," << k.point.y;
  }
}

TEST_F(BallTest, RotateDirectionTakesTheShorterWay) {
  struct Case {
    float from, to;
    bool up;
  } cases[] = {{10, 20, true}, {20, 10, false}, {350, 10, true}, {10, 350, false},
               {0, 0, true},   {0, 180, true},  {180, 0, true},  {90, 271, false}};
  for (const Case& k : cases)
    EXPECT_EQ(BallBehaviour::GetRotateDirection(k.from, k.to), k.up) << k.from << "->" << k.to;
}

// The ball flies into a frictionless ceiling or floor, spinning; the correction's torque impulse
// shows as a change of spin at the impact (nothing else turns a ball on a frictionless surface).
struct LandingCase {
  const char* name;
  float gravityY;
  float vx;           // horizontal speed on the way in
  float wz;           // spin on the way in, rad/s (positive: the roll angle increases)
  int expectedSense;  // sign of the z torque; 0 for none
};
void PrintTo(const LandingCase& c, std::ostream* os) { *os << c.name; }

class LandingSpin : public LevelFixture, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingSpin, RowsOfTheCorrection) {
  const LandingCase& k = GetParam();
  engine::PhysicsWorld::SetGravity({0, k.gravityY, 0});
  bool up = k.gravityY > 0;
  std::string surface = std::string(k.name).find("Other") != std::string::npos ? "box" : "cube_frame_x";
  nlohmann::json scene = {
      {"objects",
       {{{"name", surface},
         {"position", {0, up ? 6.5 : -0.5, 0}},
         {"scale", {60, 1, 2}},
         {"components", {{"BoxCollider", {{"Friction", 0.0}, {"Bounciness", 0.0}}}}}},
        {{"name", "Ball"},
         {"prefab", "Ball"},
         {"position", {0, up ? 4.0 : 2.0, 0}},
         {"components",
          {{"SphereCollider", {{"Friction", 0.0}}}, {"RigidBody", {{"AngularDrag", 0.0}, {"Drag", 0.0}}}}}}}}};
  Load(scene);
  Steps(1);
  BallBody().SetVelocity({k.vx, 0, 0});
  BallBody().SetAngularVelocity({0, 0, k.wz});
  Steps(60);
  float mass = BallBody().GetMass();
  float force = std::fabs(k.wz) * mass * 0.036f;
  auto lines = TraceLines("landing-spin");
  if (k.expectedSense == 0) {
    EXPECT_TRUE(lines.empty()) << (lines.empty() ? "" : lines.front().dump());
    return;
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_NEAR(lines.front()["z"].get<float>(), k.expectedSense * force, 1e-4f);
  EXPECT_EQ(BallBody().AngularVelocity().z > k.wz, k.expectedSense > 0) << "the spin moved with the torque";
}

INSTANTIATE_TEST_SUITE_P(Ball, LandingSpin,
                         ::testing::Values(LandingCase{"Row1CeilingMovingLeftRollUp", 9.81f, -2.0f, 3.0f, -1},
                                           LandingCase{"Row2CeilingMovingRightRollDown", 9.81f, 2.0f, -3.0f, 1},
                                           LandingCase{"Row3FloorMovingRightRollUp", -9.81f, 2.0f, 3.0f, -1},
                                           LandingCase{"Row4FloorMovingLeftRollDown", -9.81f, -2.0f, -3.0f, 1},
                                           LandingCase{"CeilingSpinWithTheTravel", 9.81f, -2.0f, -3.0f, 0},
                                           LandingCase{"FloorNoHorizontalSpeed", -9.81f, 0.0f, 3.0f, 0},
                                           LandingCase{"OtherBodyGetsNoCorrection", -9.81f, 2.0f, 3.0f, 0}),
                         CaseName{});

TEST_F(BallTest, OnlyFrameWallAndDoorPrefixesCorrect) {
  struct Case {
    const char* floor;
    bool corrected;
  } cases[] = {{"wall", true},         {"wall_7", true}, {"door_a", true},
               {"cube_frame_b", true}, {"Wall", false},  {"my_wall", false}};
  for (const Case& k : cases) {
    engine::Trace::ClearCaptured();
    engine::PhysicsWorld::SetGravity({0, -9.81f, 0});
    nlohmann::json scene = BallScene(k.floor, {0, 2, 0});
    Load(scene);
    Steps(1);
    BallBody().SetVelocity({2, 0, 0});
    BallBody().SetAngularVelocity({0, 0, 3});
    Steps(40);
    EXPECT_EQ(!TraceLines("landing-spin").empty(), k.corrected) << k.floor;
  }
}

TEST_F(BallTest, RightSideHelperBallTurnsIntoTheSidePlane) {
  Load({{"objects",
         {{{"name", "HelperBallR"},
           {"prefab", "HelperBall"},
           {"position", {6, 3, 4}},
           {"components", {{"BallBehaviour", {{"HelperBallSide", "Right"}}}}}},
          {{"name", "HelperBallL"},
           {"prefab", "HelperBall"},
           {"position", {-6, 3, 4}},
           {"components", {{"BallBehaviour", {{"HelperBallSide", "Left"}}}}}}}}});
  Steps(2);
  EXPECT_EQ(Get<engine::RigidBody>("HelperBallR").GetConstraints(), 50);
  EXPECT_NEAR(engine::Euler::FromQuat(Get<engine::RigidBody>("HelperBallR").Rotation()).y, 270.0f, 0.01f);
  EXPECT_EQ(Get<engine::RigidBody>("HelperBallL").GetConstraints(), 56) << "other sides keep the scene's flags";
}

// On a side, a helper ball's one free axis must lie across its path, or it cannot roll: the
// balls of this scene each drop onto a ramp falling toward +z, before and after a restart.
TEST_F(BallTest, ASideHelperBallRollsDownItsRampAgainAfterARestart) {
  LoadNamed("Scenes/Tests/HelperBallSide");
  const char* names[] = {"HelperBallRight", "HelperBallLeft"};
  Steps(1);
  std::map<std::string, Vec3> start;
  for (const char* name : names) start[name] = Get<engine::RigidBody>(name).Position();
  auto expectRollingDown = [&](const char* when) {
    Steps(100);  // 2 s
    for (const char* name : names) {
      auto& body = Get<engine::RigidBody>(name);
      EXPECT_GT(body.Position().z, start[name].z + 1.5f) << name << " " << when;
      EXPECT_GT(std::fabs(body.AngularVelocity().x), 1.0f) << name << " rolls " << when;
      EXPECT_EQ(body.GetConstraints(), 50) << name;
    }
  };
  expectRollingDown("at start");
  Controller().Reset();
  Steps(5);
  for (const char* name : names) {
    auto& body = Get<engine::RigidBody>(name);
    EXPECT_NEAR(glm::distance(body.Position(), start[name]), 0.0f, 0.05f) << name << " back at its start";
    EXPECT_NEAR(engine::Euler::FromQuat(body.Rotation()).y, 270.0f, 0.01f) << name << " turned into its plane";
  }
  expectRollingDown("after the restart");
}

}  // namespace
