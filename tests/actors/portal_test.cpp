// Portals: the hide and exit tables, the journey's speed and timing, and the entry step on a real
// scene; whole journeys through the real loop are in the level's portal tests.

#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"
#include "tests/support/process_fixture.h"

#include "actors/portal_blue_behaviour.h"
#include "actors/portal_frame_behaviour.h"
#include "actors/portal_orange_behavior.h"
#include "actors/portal_sensor_behaviour.h"
#include "platform/render/mesh_renderer.h"

#include <nlohmann/json.hpp>

#include <cmath>

using engine::Vec3;
using nlohmann::json;

namespace {

// One row of the table. The ball hides 0.3 units from the portal toward the edge, and leaves an
// exit 0.3 units from it on the opposite side of its centre, moving away from the edge. FrontLeft,
// with the edge at -x: hide x = 1 - 0.3 = 0.7, exit x = 1 + 0.3 = 1.3, velocity (+3, 0, 0).
struct EdgeCase {
  const char* name;
  CubeSide side;
  PortalPosition edge;
  Vec3 hide;      // of a portal at (1, 5, 2)
  Vec3 exit;      // of an exit at (1, 5, 2)
  Vec3 velocity;  // with S = 3
};
// GoogleTest finds this by argument lookup and prints the case's name when a test fails, in place
// of the struct's raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter, so the fixture can keep ProcessFixture as its base;
// TestWithParam would bring in a second test base.
class PortalEdges : public ProcessFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(PortalEdges, HideBehindTheEntranceAndLeaveTheExitIntoTheSide) {
  const EdgeCase& c = GetParam();
  Vec3 portal(1, 5, 2);
  EXPECT_EQ(PortalOrangeBehavior::GetBallHidePosition(c.side, c.edge, portal), c.hide);
  auto exit = PortalBlueBehaviour::GetExitPlacement(c.side, c.edge, portal, 3.0f);
  // Two optionals are nested here: the outer one is empty for an unknown side, the inner Position
  // for an unknown edge. Both are asserted before they are read, because reading an empty optional
  // is undefined and ASSERT leaves the test first.
  ASSERT_TRUE(exit.has_value());
  ASSERT_TRUE(exit->Position.has_value());
  EXPECT_EQ(*exit->Position, c.exit);
  EXPECT_EQ(exit->Velocity, c.velocity);
  // The edge has no part in flags or rotation. Right and Left share one pair of values, because
  // the ball moves in z and y there, and Front and Back share the other, for x and y.
  bool sidePlane = c.side == CubeSide::Right || c.side == CubeSide::Left;
  EXPECT_EQ(exit->Constraints, sidePlane ? 50 : 56);
  EXPECT_EQ(exit->Rotation, sidePlane ? Vec3(0, 270, 0) : Vec3(0, 0, 0));
}

// Left is -x on Front, -z on Right, +x on Back and +z on Left, so the signs swap between opposite
// sides, while Top and Bottom are +y and -y on all four. The exit also replaces the portal's depth
// with a fixed plane: z = 0 on Front, x = 6 on Right, z = 12 on Back, x = -6 on Left. The hide
// position keeps the portal's own depth.
INSTANTIATE_TEST_SUITE_P(
    Actors, PortalEdges,
    ::testing::Values(
        EdgeCase{"FrontLeft", CubeSide::Front, PortalPosition::Left, {0.7f, 5, 2}, {1.3f, 5, 0}, {3, 0, 0}},
        EdgeCase{"FrontRight", CubeSide::Front, PortalPosition::Right, {1.3f, 5, 2}, {0.7f, 5, 0}, {-3, 0, 0}},
        EdgeCase{"FrontTop", CubeSide::Front, PortalPosition::Top, {1, 5.3f, 2}, {1, 4.7f, 0}, {0, -3, 0}},
        EdgeCase{"FrontBottom", CubeSide::Front, PortalPosition::Bottom, {1, 4.7f, 2}, {1, 5.3f, 0}, {0, 3, 0}},
        EdgeCase{"RightLeft", CubeSide::Right, PortalPosition::Left, {1, 5, 1.7f}, {6, 5, 2.3f}, {0, 0, 3}},
        EdgeCase{"RightRight", CubeSide::Right, PortalPosition::Right, {1, 5, 2.3f}, {6, 5, 1.7f}, {0, 0, -3}},
        EdgeCase{"RightTop", CubeSide::Right, PortalPosition::Top, {1, 5.3f, 2}, {6, 4.7f, 2}, {0, -3, 0}},
        EdgeCase{"RightBottom", CubeSide::Right, PortalPosition::Bottom, {1, 4.7f, 2}, {6, 5.3f, 2}, {0, 3, 0}},
        EdgeCase{"BackLeft", CubeSide::Back, PortalPosition::Left, {1.3f, 5, 2}, {0.7f, 5, 12}, {-3, 0, 0}},
        EdgeCase{"BackRight", CubeSide::Back, PortalPosition::Right, {0.7f, 5, 2}, {1.3f, 5, 12}, {3, 0, 0}},
        EdgeCase{"BackTop", CubeSide::Back, PortalPosition::Top, {1, 5.3f, 2}, {1, 4.7f, 12}, {0, -3, 0}},
        EdgeCase{"BackBottom", CubeSide::Back, PortalPosition::Bottom, {1, 4.7f, 2}, {1, 5.3f, 12}, {0, 3, 0}},
        EdgeCase{"LeftLeft", CubeSide::Left, PortalPosition::Left, {1, 5, 2.3f}, {-6, 5, 1.7f}, {0, 0, -3}},
        EdgeCase{"LeftRight", CubeSide::Left, PortalPosition::Right, {1, 5, 1.7f}, {-6, 5, 2.3f}, {0, 0, 3}},
        EdgeCase{"LeftTop", CubeSide::Left, PortalPosition::Top, {1, 5.3f, 2}, {-6, 4.7f, 2}, {0, -3, 0}},
        EdgeCase{"LeftBottom", CubeSide::Left, PortalPosition::Bottom, {1, 4.7f, 2}, {-6, 5.3f, 2}, {0, 3, 0}}),
    CaseName{});

TEST(PortalTables, UnknownSidesAndEdgesLeaveOutWhatTheyCannotSay) {
  Vec3 portal(1, 5, 2);
  auto badSide = static_cast<CubeSide>(7);
  auto badEdge = static_cast<PortalPosition>(9);
  // The hide position has no way to report failure, so an unknown side or edge gives the portal's
  // own position back without an offset.
  EXPECT_EQ(PortalOrangeBehavior::GetBallHidePosition(badSide, PortalPosition::Top, portal), portal);
  EXPECT_EQ(PortalOrangeBehavior::GetBallHidePosition(CubeSide::Front, badEdge, portal), portal);
  EXPECT_FALSE(PortalBlueBehaviour::GetExitPlacement(badSide, PortalPosition::Top, portal, 3).has_value());
  // Only the position depends on the edge. A known side with an unknown edge therefore still gives
  // a placement, and a caller has to test Position separately before moving the ball.
  auto noEdge = PortalBlueBehaviour::GetExitPlacement(CubeSide::Right, badEdge, portal, 3);
  ASSERT_TRUE(noEdge.has_value()) << "rotation and flags still apply";
  EXPECT_FALSE(noEdge->Position.has_value());
  EXPECT_EQ(noEdge->Constraints, 50);
}

// The expected speed is the larger of two absolute values: the vertical speed and the horizontal
// one along the entrance's side, which is x on Front and Back and z on Right and Left. The
// remaining axis is ignored, as it points through the side.
struct SpeedCase {
  const char* name;
  Vec3 velocity;
  CubeSide entrance;
  float speed;
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }
class PortalSpeed : public ProcessFixture, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PortalSpeed, IsTheLargerOfThePlanesHorizontalAndTheVerticalSpeed) {
  const SpeedCase& c = GetParam();
  // Both portal classes are asked, since the entry slide is timed by one and the exit slide by the
  // other; different answers would make the ball change speed halfway.
  EXPECT_FLOAT_EQ(PortalOrangeBehavior::GetAnimationVelocity(c.velocity, c.entrance), c.speed);
  EXPECT_FLOAT_EQ(PortalBlueBehaviour::GetAnimationVelocity(c.velocity, c.entrance), c.speed);
}

// FrontVertical gives max(|0.5|, |-2|) = 2 and the 9 in z does not count; RightUsesZ gives
// max(|-2.5|, |1|) = 2.5 and the 9 in x does not count. An unknown side gives 0 even though its
// vertical speed is 3.
INSTANTIATE_TEST_SUITE_P(Actors, PortalSpeed,
                         ::testing::Values(SpeedCase{"FrontHorizontal", {3, -1, 0}, CubeSide::Front, 3},
                                           SpeedCase{"FrontVertical", {0.5f, -2, 9}, CubeSide::Front, 2},
                                           SpeedCase{"BackNegative", {-4, 1, 0}, CubeSide::Back, 4},
                                           SpeedCase{"RightUsesZ", {9, 1, -2.5f}, CubeSide::Right, 2.5f},
                                           SpeedCase{"LeftUsesZ", {9, -1.5f, 1}, CubeSide::Left, 1.5f},
                                           SpeedCase{"UnknownSide", {3, 3, 3}, static_cast<CubeSide>(5), 0}),
                         CaseName{});

// A slide's time is its length divided by this speed, so a speed of 0 would give a slide without
// end. The timing speed has a lower bound for that reason; a speed of 3 passes through unchanged.
TEST(PortalTables, AStillBallStillHasAJourneyThatEnds) {
  EXPECT_EQ(PortalOrangeBehavior::AnimationTimingSpeed({0, 0, 0}, CubeSide::Front),
            PortalOrangeBehavior::MinAnimationSpeed);
  EXPECT_EQ(PortalOrangeBehavior::AnimationTimingSpeed({3, -1, 0}, CubeSide::Front), 3.0f);
}

TEST(PortalTables, TheFrameTurnsTheBallPathTowardTheEdgeOrIntoTheSide) {
  struct Case {
    CubeSide side;
    PortalPosition edge;
    Vec3 towardEdge;  // world direction of the entrance's local -x
  } cases[] = {
      {CubeSide::Front, PortalPosition::Left, {-1, 0, 0}}, {CubeSide::Front, PortalPosition::Top, {0, 1, 0}},
      {CubeSide::Right, PortalPosition::Right, {0, 0, 1}}, {CubeSide::Back, PortalPosition::Left, {1, 0, 0}},
      {CubeSide::Left, PortalPosition::Left, {0, 0, 1}},   {CubeSide::Left, PortalPosition::Bottom, {0, -1, 0}}};
  for (const auto& c : cases) {
    // The last argument selects the exit's rotation. Both are applied to local -x, the direction
    // in which the ball image slides: at the entrance it must come out toward the edge, at the
    // exit exactly opposite.
    auto entrance = engine::Euler::ToQuat(PortalFrameBehaviour::GetPortalRotation(c.side, c.edge, false));
    auto exit = engine::Euler::ToQuat(PortalFrameBehaviour::GetPortalRotation(c.side, c.edge, true));
    Vec3 e = entrance * Vec3(-1, 0, 0);
    Vec3 x = exit * Vec3(-1, 0, 0);
    // The vectors went through Euler angles and a quaternion, so they are compared by distance
    // with a small tolerance. The exit's is added, not subtracted, because the sum of two opposite
    // vectors is zero.
    EXPECT_NEAR(glm::length(e - c.towardEdge), 0.0f, 1e-5f) << static_cast<int>(c.side) << static_cast<int>(c.edge);
    EXPECT_NEAR(glm::length(x + c.towardEdge), 0.0f, 1e-5f) << "the exit's -x points into the side";
  }
}

// One portal pair on the front, and a ball hanging still in the air beside the entrance.
class PortalEntry : public LevelFixture {
 protected:
  // The default puts both portals on the front; another exitSide makes the journey cross sides,
  // where the exit half waits for a separate call. Without gravity the ball stays where the test
  // puts it.
  void LoadPair(Vec3 ballAt, const char* exitSide = "Front") {
    Load({{"objects",
           {{{"name", "PortalOrange"},
             {"prefab", "PortalOrange"},
             {"position", {0, 5, 0}},
             {"components", {{"PortalOrangeBehavior", {{"PortalPosition", "Left"}, {"BluePortal", "PortalBlue"}}}}}},
            {{"name", "PortalBlue"},
             {"prefab", "PortalBlue"},
             {"position", {4, 5, 0}},
             {"components", {{"PortalBlueBehaviour", {{"PortalPosition", "Right"}, {"CubeSide", exitSide}}}}}},
            {{"name", "Ball"},
             {"prefab", "Ball"},
             {"position", {ballAt.x, ballAt.y, ballAt.z}},
             {"components", {{"RigidBody", {{"UseGravity", false}}}}}}}}});
    // The subscription comes after the first frame, so _started counts only journeys begun by the
    // test itself.
    Frames(1);
    Orange().UsePortalStarted.Subscribe([this](engine::Component*, const engine::EventArgs&) { ++_started; });
  }
  PortalOrangeBehavior& Orange() { return Get<PortalOrangeBehavior>("PortalOrange"); }
  // Raises the sensor's event directly, without a physical contact, so the test decides the exact
  // moment of entry. The handlers run before Raise returns, which is why args may live on the
  // stack and the tests can check the result at once.
  void Hit() {
    PortalHitEventArgs args;
    args.Ball = &Object("Ball");
    Get<PortalSensorBehaviour>("PortalOrange/PortalSensor").PortalHit.Raise(nullptr, args);
  }
  int _started = 0;
};

TEST_F(PortalEntry, TakesTheBallInHidesItBehindThePortalAndTimesTheSlideByItsSpeed) {
  // The entrance's frame is the world's here (front side, left edge): the ball image starts at
  // local (0.9, 0, 0) and slides 1.2 units at S = 3.
  LoadPair({0.9f, 5, 0});
  BallBody().SetVelocity({3, -1, 0});
  Steps(1);  // the velocity history holds (3, -1, 0) only
  // The step that filled the history also moved the ball by 3 * 0.02 = 0.06 in x, so it is put
  // back before the hit.
  BallBody().SetPosition({0.9f, 5, 0});
  Hit();
  EXPECT_EQ(_started, 1);
  EXPECT_TRUE(Orange().IsAnimating());
  // 1.2 units at speed 3 take 0.4 s.
  EXPECT_NEAR(Orange().LerpTime(), 0.4f, 1e-3f);
  EXPECT_FALSE(Get<engine::MeshRenderer>("Ball").Visible);
  EXPECT_TRUE(Object("PortalOrange/PortalBallImage").ActiveSelf());
  Steps(1);
  // The hide position is 0 - 0.3 = -0.3, and one step of 0.02 s at speed 3 adds 0.06, which gives
  // about -0.24.
  EXPECT_NEAR(BallBody().Position().x, -0.3f + 3 * 0.02f, 0.02f) << "moved behind the portal, still moving";
  EXPECT_EQ(Orange().IsBlueOnOtherSide(), false);
  Frames(30);  // 0.5 s: the entry slide is over and the exit one has begun
  EXPECT_FALSE(Orange().IsAnimating());
  EXPECT_FALSE(Object("PortalOrange/PortalBallImage").ActiveSelf());
}

TEST_F(PortalEntry, IgnoresABallFrozenByDeathOrRestart) {
  LoadPair({0.9f, 5, 0});
  // A ball with all its axes frozen must be left alone completely: no event, no slide, and its
  // renderer stays on.
  BallBody().SetConstraints(engine::Constraints::FreezeAll);
  Hit();
  EXPECT_EQ(_started, 0);
  EXPECT_FALSE(Orange().IsAnimating());
  EXPECT_TRUE(Get<engine::MeshRenderer>("Ball").Visible);
}

TEST_F(PortalEntry, AcrossSidesTheBallStaysHiddenUntilTheExitIsCalledFor) {
  LoadPair({0.9f, 5, 0}, "Right");
  BallBody().SetVelocity({3, 0, 0});
  Steps(1);
  Hit();
  EXPECT_TRUE(Orange().IsBlueOnOtherSide());
  // 120 frames are 2 s, against an entry slide of 0.4 s, so a ball still hidden here is waiting
  // for the call and not for the slide.
  Frames(120);  // the entry slide is long over
  EXPECT_FALSE(Get<engine::MeshRenderer>("Ball").Visible);
  EXPECT_FALSE(Get<PortalBlueBehaviour>("PortalBlue").IsAnimating()) << "no exit half without UsePortalBlue";
  Orange().UsePortalBlue();
  EXPECT_TRUE(Get<PortalBlueBehaviour>("PortalBlue").IsAnimating());
  EXPECT_NEAR(Get<PortalBlueBehaviour>("PortalBlue").LerpTime(), 0.2f, 1e-3f) << "0.6 / S with S = 3";
  Frames(30);
  EXPECT_TRUE(Get<engine::MeshRenderer>("Ball").Visible);
  // The ball has taken over the right side's flags and plane. It leaves along z there, so x stays
  // exactly 6 and can be compared without a tolerance.
  EXPECT_EQ(BallBody().GetConstraints(), 50);
  EXPECT_EQ(BallBody().Position().x, 6.0f);
}

TEST_F(LevelFixture, AHelperBallFallingThroughAPortalSensorCausesNothing) {
  Load({{"objects",
         {{{"name", "PortalOrange"},
           {"prefab", "PortalOrange"},
           {"position", {0, 2, 0}},
           {"components", {{"PortalOrangeBehavior", {{"PortalPosition", "Bottom"}, {"BluePortal", "PortalBlue"}}}}}},
          {{"name", "PortalBlue"}, {"prefab", "PortalBlue"}, {"position", {4, 5, 0}}},
          {{"name", "HelperBall"}, {"prefab", "HelperBall"}, {"position", {0, 5, 0}}}}}});
  Steps(100);  // falls through the sensor to y < 0
  // Shows that the ball really went through; without this the checks below would also hold for a
  // ball that had not reached the portal.
  EXPECT_LT(Get<engine::RigidBody>("HelperBall").Position().y, 1.0f) << "it passed the sensor";
  EXPECT_EQ(CountTrace("portal-entered"), 0);
  EXPECT_FALSE(Get<PortalOrangeBehavior>("PortalOrange").IsAnimating());
  EXPECT_TRUE(Get<engine::MeshRenderer>("HelperBall").Visible);
}

}  // namespace
