// The view turns around the cube, the light that turns with them and the camera's glide, on
// Level 1 through the real loop.

#include "support/level_fixture.h"
#include "tests/support/case_name.h"

#include <cmath>

using engine::Vec3;

namespace {

class ViewTurn : public LevelFixture {
 protected:
  void Open() {
    LoadNamed("Scenes/Levels/Level1");
    Frames(2);
  }
  // Runs frames until the turn has arrived; the number of frames it took.
  int TurnUntilArrived(int limit = 200) {
    int frames = 0;
    while (Controller().IsRotating() && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
  float CameraYaw() { return Controller().GetTransform().EulerAngles().y; }
  // Puts the view on a side directly (a finished turn from the front).
  void TurnTo(CubeSide side) {
    Controller().RotateTo(side);
    TurnUntilArrived();
    Frames(40);  // the light finishes too
  }
};

struct TurnCase {
  const char* name;
  CubeSide from, to;
  bool left;
  float sides;
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class ViewTurnArrival : public ViewTurn, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ViewTurnArrival, ArrivesOnTheTargetSide) {
  const TurnCase& k = GetParam();
  Open();
  if (k.from != CubeSide::Front) TurnTo(k.from);
  ASSERT_EQ(Controller().CurrentCubeSide(), k.from);
  float lightBefore = Controller().CurrentLightAngle();

  Controller().RotateTo(k.to);
  EXPECT_EQ(Controller().IsRotatingLeft(), k.left);
  EXPECT_EQ(Controller().IsRotatingRight(), !k.left);
  EXPECT_FLOAT_EQ(Controller().LightLerpDuration(), 0.4f * k.sides);
  EXPECT_FLOAT_EQ(Controller().CurrentLightAngle(), lightBefore + (k.left ? 90.0f : -90.0f) * k.sides);

  int frames = TurnUntilArrived();
  EXPECT_EQ(Controller().CurrentCubeSide(), k.to);
  // In the arrival frame the camera already stands at the new side's follow pose.
  EXPECT_NEAR(CameraYaw(), engine::Euler::Wrap360(Controller().GetAngleForCameraToBall().y), 0.05f);
  // About 0.52 s for one side and 0.88 s for two, at 60 frames a second.
  EXPECT_NEAR(frames / 60.0f, k.sides == 1 ? 0.52f : 0.88f, 0.05f);
  Frames(1);
  EXPECT_FALSE(Controller().IsRotating());
}

INSTANTIATE_TEST_SUITE_P(
    Camera, ViewTurnArrival,
    ::testing::Values(TurnCase{"FrontToRight", CubeSide::Front, CubeSide::Right, false, 1},
                      TurnCase{"FrontToLeft", CubeSide::Front, CubeSide::Left, true, 1},
                      TurnCase{"FrontToBackOverTwoSides", CubeSide::Front, CubeSide::Back, false, 2},
                      TurnCase{"RightToLeftOverTwoSides", CubeSide::Right, CubeSide::Left, false, 2},
                      TurnCase{"LeftToRightOverTwoSides", CubeSide::Left, CubeSide::Right, false, 2},
                      TurnCase{"LeftToFrontWrapsPastZero", CubeSide::Left, CubeSide::Front, false, 1},
                      TurnCase{"RightToFrontWrapsPast360", CubeSide::Right, CubeSide::Front, true, 1},
                      TurnCase{"BackToFrontOverTwoSides", CubeSide::Back, CubeSide::Front, false, 2}),
    CaseName{});

TEST_F(ViewTurn, TurnToTheSideShownStartsNothing) {
  Open();
  Controller().RotateTo(CubeSide::Front);
  EXPECT_FALSE(Controller().IsRotating());
  EXPECT_FALSE(Controller().IsAnimatingLight());
  EXPECT_FALSE(Controller().IsAnimatingCameraToBall());
}

TEST_F(ViewTurn, LightYawIsNeverWrapped) {
  Open();
  TurnTo(CubeSide::Left);
  TurnTo(CubeSide::Back);
  EXPECT_FLOAT_EQ(Controller().CurrentLightAngle(), 515.0f);
  Vec3 light = Object("Light").GetTransform().EulerAngles();
  EXPECT_NEAR(light.x, 32.0f, 0.01f);
  EXPECT_NEAR(light.y, engine::Euler::Wrap360(515.0f), 0.05f);
}

TEST_F(ViewTurn, FollowPoseTracksTheBallOnTheFront) {
  Open();
  Vec3 b = Controller().GetBallPosition();
  Vec3 p = Controller().GetTransform().Position();
  EXPECT_NEAR(p.x, b.x * -0.4f, 1e-3f);
  EXPECT_NEAR(p.y, 12.5f + (12.5f - b.y) * -0.3f, 1e-3f);
  EXPECT_NEAR(p.z, -21.5f, 1e-3f);
  Vec3 expected = Controller().GetAngleForCameraToBall();
  EXPECT_NEAR(expected.x, b.y / 2.5f, 1e-4f);
  EXPECT_NEAR(expected.y, b.x, 1e-4f);
}

TEST_F(ViewTurn, ResetOnTheFrontGlidesAtOnce) {
  Open();
  Controller().Reset();
  EXPECT_FALSE(Controller().IsRotating());
  EXPECT_TRUE(Controller().IsAnimatingCameraToBall());
  Frames(31);
  EXPECT_FALSE(Controller().IsAnimatingCameraToBall()) << "a glide lasts 0.5 s";
}

TEST_F(ViewTurn, ResetOnAnotherSideTurnsToTheFrontThenGlides) {
  Open();
  TurnTo(CubeSide::Right);
  Controller().Reset();
  EXPECT_TRUE(Controller().IsRotatingLeft());
  TurnUntilArrived();
  EXPECT_EQ(Controller().CurrentCubeSide(), CubeSide::Front);
  EXPECT_TRUE(Controller().IsAnimatingCameraToBall());
}

TEST_F(ViewTurn, ResetDuringATurnLetsItFinishThenTurnsToTheFront) {
  Open();
  Controller().RotateTo(CubeSide::Back);
  Frames(10);
  Controller().Reset();
  TurnUntilArrived(400);
  auto arrivals = TraceLines("view-turn-arrived");
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[0]["side"], "Back") << "the running turn ends where it was going";
  EXPECT_EQ(arrivals[1]["side"], "Front") << "and the view goes on to the front";
  EXPECT_EQ(Controller().CurrentCubeSide(), CubeSide::Front);
  EXPECT_TRUE(Controller().IsAnimatingCameraToBall());
  Frames(40);
  EXPECT_NEAR(Controller().GetTransform().Position().z, -21.5f, 1e-3f) << "back at the follow pose";
}

TEST_F(ViewTurn, GlideFromJustBelow360StartsFromANegativeYaw) {
  Open();
  Controller().GetTransform().SetEulerAngles({0, 350, 0});
  Controller().StartAnimateCameraToBall();
  Frames(1);
  float yaw = Controller().GetTransform().EulerAngles().y;
  // One frame of 0.5 s from -10 toward the follow yaw (the ball at x = -4.5): about -9.8, read
  // back as 350.2; a glide from 350 would read about 338.
  EXPECT_NEAR(yaw, 350.2f, 0.2f);
}

}  // namespace
