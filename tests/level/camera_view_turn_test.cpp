// The level controller's view on Level 1 through the real loop: its turns, the scene's light
// turning with them, the restart's turn back to the front and the camera following the ball, as
// the scene's camera and light and the trace show them.

#include "core/scene_names.h"
#include "tests/support/level_fixture.h"

#include <nlohmann/json.hpp>

#include <cmath>

using engine::Vec3;

namespace {

class ViewTurn : public LevelFixture {
 protected:
  void Open() {
    LoadNamed(SceneNames::Level(1));
    Frames(2);
  }
  // A turn started and not yet arrived, as the trace tells it.
  bool Turning() { return CountTrace("view-turn") > CountTrace("view-turn-arrived"); }
  // Runs frames until the running turn has arrived; the number of frames it took.
  int TurnUntilArrived(int limit = 200) {
    int frames = 0;
    while (Turning() && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
  engine::Transform& Camera() { return Controller().GetTransform(); }
  Vec3 BallAt() { return MainBall().GetTransform().Position(); }
  float CameraYaw() { return Camera().EulerAngles().y; }
};

TEST_F(ViewTurn, TurnArrivesAndTheCameraFollowsTheBallFromTheNewSide) {
  Open();
  Controller().View().RotateTo(CubeSide::Left);
  auto turn = TraceLines("view-turn").at(0);
  EXPECT_EQ(turn["from"], "Front");
  EXPECT_EQ(turn["direction"], "left");
  int frames = TurnUntilArrived();
  EXPECT_EQ(TraceLines("view-turn-arrived").at(0)["side"], "Left");
  EXPECT_NEAR(frames / 60.0f, 0.52f, 0.05f);
  // In the arrival frame the camera already stands at the new side's follow pose.
  EXPECT_NEAR(CameraYaw(), engine::Euler::Wrap360(Controller().View().GetAngleForCameraToBall(BallAt()).y), 0.05f);
  Frames(30);
  Vec3 b = BallAt();
  EXPECT_NEAR(Camera().Position().x, -27.5f, 1e-3f);
  EXPECT_NEAR(Camera().Position().z, (b.z - 6.0f) * -0.4f + 6.0f, 1e-3f);
}

TEST_F(ViewTurn, TheScenesLightTurnsWithTheView) {
  Open();
  Controller().View().RotateTo(CubeSide::Left);
  TurnUntilArrived();
  Frames(40);  // the light takes 0.4 s a side
  Controller().View().RotateTo(CubeSide::Back);
  TurnUntilArrived();
  Frames(40);
  Vec3 light = Object("Light").GetTransform().EulerAngles();
  EXPECT_NEAR(light.x, 32.0f, 0.01f);
  EXPECT_NEAR(light.y, engine::Euler::Wrap360(335.0f + 90.0f + 90.0f), 0.05f);
}

TEST_F(ViewTurn, FollowPoseTracksTheBallOnTheFront) {
  Open();
  Vec3 b = BallAt();
  Vec3 p = Camera().Position();
  EXPECT_NEAR(p.x, b.x * -0.4f, 1e-3f);
  EXPECT_NEAR(p.y, 12.5f + (12.5f - b.y) * -0.3f, 1e-3f);
  EXPECT_NEAR(p.z, -21.5f, 1e-3f);
  EXPECT_NEAR(CameraYaw(), engine::Euler::Wrap360(b.x), 0.05f);
}

TEST_F(ViewTurn, RestartOnAnotherSideTurnsToTheFrontThenGlidesToTheBall) {
  Open();
  Controller().View().RotateTo(CubeSide::Right);
  TurnUntilArrived();
  Frames(40);
  Controller().Reset();
  auto back = TraceLines("view-turn").at(1);
  EXPECT_EQ(back["from"], "Right");
  EXPECT_EQ(back["to"], "Front");
  TurnUntilArrived();
  EXPECT_EQ(TraceLines("view-turn-arrived").at(1)["side"], "Front");
  Frames(40);  // the glide lasts 0.5 s
  EXPECT_NEAR(Camera().Position().z, -21.5f, 1e-3f) << "back at the follow pose";
}

TEST_F(ViewTurn, RestartDuringATurnLetsItFinishThenTurnsToTheFront) {
  Open();
  Controller().View().RotateTo(CubeSide::Back);
  Frames(10);
  Controller().Reset();
  TurnUntilArrived(400);
  auto arrivals = TraceLines("view-turn-arrived");
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[0]["side"], "Back") << "the running turn ends where it was going";
  EXPECT_EQ(arrivals[1]["side"], "Front") << "and the view goes on to the front";
  Frames(40);
  EXPECT_NEAR(Camera().Position().z, -21.5f, 1e-3f) << "back at the follow pose";
}

}  // namespace
