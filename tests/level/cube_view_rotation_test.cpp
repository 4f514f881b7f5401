// The view's turns around the cube, the light that turns with them, the camera's glide and the
// follow pose, on a bare camera and light stepped frame by frame at 60 frames a second.

#include "level/cube_view_rotation.h"

#include "platform/scene/transform.h"
#include "tests/support/case_name.h"
#include "tests/support/engine_fixture.h"

#include <cmath>
#include <string>
#include <vector>

using engine::Vec3;

namespace {

constexpr float Dt = 1.0f / 60.0f;
// The ball somewhere off the cube's axis, so every follow-pose term counts.
const Vec3 BallAt(1.5f, 4.0f, 8.0f);

class CubeView : public EngineFixture {
 protected:
  CubeView() {
    Load({{"objects", {{{"name", "Camera"}}, {{"name", "Light"}}}}});
    Camera().SetPosition({0.0f, 10.0f, -21.5f});
    View.Attach(Camera(), &Object("Light").GetTransform(), 32.0f);
  }
  engine::Transform& Camera() { return Object("Camera").GetTransform(); }
  Vec3 LightAngles() { return Object("Light").GetTransform().EulerAngles(); }

  // One frame as the level controller runs it: the light, the turn and the glide advance, and
  // with none running the camera takes the follow pose. True when a turn that was no reset turn
  // arrived.
  bool Frame() {
    View.UpdateLight(Dt);
    bool arrived = View.UpdateRotation(Dt);
    View.UpdateCameraToBall(Dt, BallAt);
    if (!View.IsRotating() && !View.IsAnimatingCameraToBall()) View.PlaceCameraAtFollowPose(BallAt);
    return arrived;
  }
  // Frames until the turn has arrived: how many it took, and how many said a turn arrived.
  struct Run {
    int frames = 0;
    int arrivals = 0;
  };
  Run TurnUntilArrived(int limit = 200) {
    Run run;
    while (View.IsRotating() && run.frames < limit) {
      run.arrivals += Frame();
      ++run.frames;
    }
    return run;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Puts the view on a side by a finished turn from the front, the light's animation ended too.
  void TurnTo(CubeSide side) {
    View.RotateTo(side);
    TurnUntilArrived();
    Frames(60);
  }
  float CameraYaw() { return Camera().EulerAngles().y; }

  CubeViewRotation View;
};

// The gap between two yaws in degrees, across the wrap at 360.
float YawGap(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

struct TurnCase {
  const char* name;
  CubeSide from, to;
  bool left;
  float sides;
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class CubeViewTurn : public CubeView, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CubeViewTurn, ArrivesOnTheTargetSide) {
  const TurnCase& k = GetParam();
  if (k.from != CubeSide::Front) TurnTo(k.from);
  ASSERT_EQ(View.CurrentCubeSide(), k.from);
  float lightBefore = View.CurrentLightAngle();

  View.RotateTo(k.to);
  EXPECT_EQ(View.IsRotatingLeft(), k.left);
  EXPECT_EQ(View.IsRotatingRight(), !k.left);
  EXPECT_TRUE(View.IsAnimatingLight());
  EXPECT_FLOAT_EQ(View.LightLerpDuration(), 0.4f * k.sides);
  EXPECT_FLOAT_EQ(View.CurrentLightAngle(), lightBefore + (k.left ? 90.0f : -90.0f) * k.sides);

  Run run = TurnUntilArrived();
  EXPECT_EQ(View.CurrentCubeSide(), k.to);
  EXPECT_EQ(run.arrivals, 1) << "a turn that is no reset turn says so once, when it arrives";
  // About 0.52 s for one side and 0.88 s for two.
  EXPECT_NEAR(run.frames * Dt, k.sides == 1 ? 0.52f : 0.88f, 0.05f);
  // The follow pose takes over in the arrival frame.
  EXPECT_NEAR(YawGap(CameraYaw(), View.GetAngleForCameraToBall(BallAt).y), 0.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, CubeViewTurn,
    ::testing::Values(TurnCase{"FrontToRight", CubeSide::Front, CubeSide::Right, false, 1},
                      TurnCase{"FrontToLeft", CubeSide::Front, CubeSide::Left, true, 1},
                      TurnCase{"FrontToBackOverTwoSides", CubeSide::Front, CubeSide::Back, false, 2},
                      TurnCase{"RightToLeftOverTwoSides", CubeSide::Right, CubeSide::Left, false, 2},
                      TurnCase{"LeftToRightOverTwoSides", CubeSide::Left, CubeSide::Right, false, 2},
                      TurnCase{"LeftToFrontWrapsPastZero", CubeSide::Left, CubeSide::Front, false, 1},
                      TurnCase{"RightToFrontWrapsPast360", CubeSide::Right, CubeSide::Front, true, 1},
                      TurnCase{"BackToFrontOverTwoSides", CubeSide::Back, CubeSide::Front, false, 2}),
    CaseName{});

TEST_F(CubeView, TurnToTheSideShownStartsNothing) {
  View.RotateTo(CubeSide::Front);
  EXPECT_FALSE(View.IsRotating());
  EXPECT_FALSE(View.IsAnimatingLight());
  EXPECT_FALSE(View.IsAnimatingCameraToBall());
}

// The sides the view arrived at, in order, as the trace tells them.
std::vector<std::string> ArrivedSides() {
  std::vector<std::string> sides;
  for (const auto& line : TraceLines("view-turn-arrived")) sides.push_back(line["side"]);
  return sides;
}

TEST_F(CubeView, ANewTurnWaitsUntilTheRunningOneHasArrived) {
  View.RotateTo(CubeSide::Right);
  Frames(5);
  View.RotateTo(CubeSide::Left);
  EXPECT_TRUE(View.IsRotatingRight()) << "the running turn goes on";
  Run run = TurnUntilArrived(400);
  EXPECT_EQ(ArrivedSides(), (std::vector<std::string>{"Right", "Left"})) << "then the waiting one starts";
  EXPECT_EQ(View.CurrentCubeSide(), CubeSide::Left);
  EXPECT_EQ(run.arrivals, 2) << "each says so once, when it arrives";
}

// A portal entered while the view turns back to the front after a restart: its turn follows the
// restart's, and says so when it arrives, which is when the level controller calls for the exit.
TEST_F(CubeView, AJourneysTurnAskedForDuringARestartsTurnFollowsIt) {
  TurnTo(CubeSide::Right);
  View.RotateToFrontForReset();
  Frames(5);
  View.RotateTo(CubeSide::Right);
  Run run = TurnUntilArrived(400);
  EXPECT_EQ(ArrivedSides(), (std::vector<std::string>{"Right", "Front", "Right"}));
  EXPECT_EQ(run.arrivals, 1) << "the restart's turn stays quiet, the journey's does not";
  EXPECT_EQ(View.CurrentCubeSide(), CubeSide::Right);
}

// The restart came while a turn to the journey's side ran: the view is there once it arrives.
TEST_F(CubeView, AJourneysTurnToTheSideARestartFoundTheViewTurningToArrivesWithIt) {
  View.RotateTo(CubeSide::Right);
  Frames(5);
  View.RotateToFrontForReset();
  View.RotateTo(CubeSide::Right);
  Run run = TurnUntilArrived(400);
  EXPECT_EQ(ArrivedSides(), (std::vector<std::string>{"Right"})) << "no turn to the front in between";
  EXPECT_EQ(run.arrivals, 1);
  EXPECT_EQ(View.CurrentCubeSide(), CubeSide::Right);
}

TEST_F(CubeView, ARestartDropsATurnAskedForBeforeIt) {
  View.RotateTo(CubeSide::Right);
  Frames(5);
  View.RotateTo(CubeSide::Left);
  View.RotateToFrontForReset();
  Run run = TurnUntilArrived(400);
  EXPECT_EQ(ArrivedSides(), (std::vector<std::string>{"Right", "Front"}));
  EXPECT_EQ(run.arrivals, 0);
  EXPECT_TRUE(View.IsAnimatingCameraToBall()) << "the restart's glide";
}

TEST_F(CubeView, LightTurnsNumericallyAndItsYawIsNeverWrapped) {
  View.RotateTo(CubeSide::Back);  // right over two sides: 335 down to 155 in 0.8 s
  Frames(24);                     // 0.4 s: half way
  EXPECT_NEAR(LightAngles().y, 245.0f, 0.1f);
  EXPECT_NEAR(LightAngles().x, 32.0f, 0.01f);
  TurnUntilArrived();
  Frames(60);
  EXPECT_FALSE(View.IsAnimatingLight());
  EXPECT_NEAR(LightAngles().y, 155.0f, 0.05f);

  View.RotateTo(CubeSide::Right);  // from Back: left, one side
  TurnUntilArrived();
  Frames(60);
  View.RotateTo(CubeSide::Front);  // left again
  TurnUntilArrived();
  Frames(60);
  EXPECT_FLOAT_EQ(View.CurrentLightAngle(), 335.0f);
  View.RotateTo(CubeSide::Left);
  TurnUntilArrived();
  Frames(60);
  EXPECT_FLOAT_EQ(View.CurrentLightAngle(), 425.0f) << "past 360, not wrapped";
  EXPECT_NEAR(LightAngles().y, 65.0f, 0.05f);
}

TEST_F(CubeView, ResetTurnOnTheFrontGlidesAtOnce) {
  View.RotateToFrontForReset();
  EXPECT_FALSE(View.IsRotating());
  EXPECT_TRUE(View.IsAnimatingCameraToBall());
  Frames(29);
  EXPECT_TRUE(View.IsAnimatingCameraToBall());
  Frames(2);
  EXPECT_FALSE(View.IsAnimatingCameraToBall()) << "a glide lasts 0.5 s";
}

TEST_F(CubeView, ResetTurnFromAnotherSideTurnsToTheFrontThenGlides) {
  TurnTo(CubeSide::Right);
  View.RotateToFrontForReset();
  EXPECT_TRUE(View.IsRotatingLeft());
  Run run = TurnUntilArrived();
  EXPECT_EQ(View.CurrentCubeSide(), CubeSide::Front);
  EXPECT_EQ(run.arrivals, 0) << "a reset turn hands nothing to a portal";
  EXPECT_TRUE(View.IsAnimatingCameraToBall());
}

TEST_F(CubeView, ResetDuringATurnLetsItFinishThenTurnsToTheFront) {
  View.RotateTo(CubeSide::Back);
  Frames(10);
  View.RotateToFrontForReset();
  Run run = TurnUntilArrived(400);
  EXPECT_EQ(run.arrivals, 0);
  auto arrivals = TraceLines("view-turn-arrived");
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[0]["side"], "Back") << "the running turn ends where it was going";
  EXPECT_EQ(arrivals[1]["side"], "Front") << "and the view goes on to the front";
  EXPECT_TRUE(View.IsAnimatingCameraToBall());
  Frames(40);
  EXPECT_NEAR(Camera().Position().z, -21.5f, 1e-3f) << "back at the follow pose";
}

TEST_F(CubeView, GlideFromJustBelow360StartsFromANegativeYaw) {
  Camera().SetEulerAngles({0, 350, 0});
  View.StartAnimateCameraToBall();
  Frame();
  // One frame of 0.5 s from -10 towards the follow yaw 1.5: about -9.6, read back as 350.4; a
  // glide from 350 would read about 338.
  EXPECT_NEAR(CameraYaw(), 350.4f, 0.2f);
}

struct PoseCase {
  const char* name;
  CubeSide side;
  Vec3 position, angles;
};
void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class CubeViewFollowPose : public CubeView, public ::testing::WithParamInterface<PoseCase> {};

// On its side's line 27.5 from the axis, shifted by -0.4 of the ball's sideways offset, at
// 0.7 x 12.5 + 0.3 x by; pitched by by / 2.5 and turned a degree per unit of sideways offset.
TEST_P(CubeViewFollowPose, WatchesTheBallFromItsSide) {
  const PoseCase& k = GetParam();
  if (k.side != CubeSide::Front) TurnTo(k.side);
  Vec3 position = View.GetPositionForCameraToBall(BallAt);
  Vec3 angles = View.GetAngleForCameraToBall(BallAt);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(position[i], k.position[i], 1e-4f) << "position " << i;
    EXPECT_NEAR(angles[i], k.angles[i], 1e-4f) << "angle " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, CubeViewFollowPose,
                         ::testing::Values(PoseCase{"Front", CubeSide::Front, {-0.6f, 9.95f, -21.5f}, {1.6f, 1.5f, 0}},
                                           PoseCase{"Right", CubeSide::Right, {27.5f, 9.95f, 5.2f}, {1.6f, 272.0f, 0}},
                                           PoseCase{"Back", CubeSide::Back, {-0.6f, 9.95f, 33.5f}, {1.6f, 178.5f, 0}},
                                           PoseCase{"Left", CubeSide::Left, {-27.5f, 9.95f, 5.2f}, {1.6f, 88.0f, 0}}),
                         CaseName{});

TEST(CubeViewArithmetic, SideAnglesCountsAndLightTargets) {
  EXPECT_EQ(CubeViewRotation::GetSideAngle(CubeSide::Front), 0.0f);
  EXPECT_EQ(CubeViewRotation::GetSideAngle(CubeSide::Left), 90.0f);
  EXPECT_EQ(CubeViewRotation::GetSideAngle(CubeSide::Back), 180.0f);
  EXPECT_EQ(CubeViewRotation::GetSideAngle(CubeSide::Right), 270.0f);
  EXPECT_EQ(CubeViewRotation::GetRotationSideCount(CubeSide::Front, CubeSide::Back), 2.0f);
  EXPECT_EQ(CubeViewRotation::GetRotationSideCount(CubeSide::Right, CubeSide::Left), 2.0f);
  EXPECT_EQ(CubeViewRotation::GetRotationSideCount(CubeSide::Back, CubeSide::Left), 1.0f);
  CubeViewRotation view;
  EXPECT_EQ(view.GetNextSideLightRotation(335.0f, true, false, 2.0f), Vec3(32.0f, 515.0f, 0.0f));
  EXPECT_EQ(view.GetNextSideLightRotation(335.0f, false, true, 1.0f), Vec3(32.0f, 245.0f, 0.0f));
}

}  // namespace
