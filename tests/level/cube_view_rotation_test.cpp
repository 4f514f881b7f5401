// The view's turns around the cube, the light that turns with them, the camera's glide and the
// follow pose, on a bare camera and light stepped frame by frame at 60 frames a second.

#include "level/cube_view_rotation.h"

#include "core/scene_names.h"
#include "level/camera_behaviour.h"
#include "platform/render/camera.h"
#include "platform/render/view_setup.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_layout.h"
#include "tests/support/case_name.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/level_fixture.h"

#include <nlohmann/json.hpp>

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

// A wide window, through the real loop: in every frame the camera is not turning, the face it
// frames shows whole, floor (y 0) to ceiling (y 22) and side to side with the frame's bars, inside
// a margin of the window; the faded faces are measured from that face. A portrait window keeps
// the pose that follows the ball and the camera's own fit distance.
class WideFraming : public LevelFixture {
 protected:
  // The four corners of the face shown, frame bars (half a unit) included.
  static std::vector<Vec3> FaceCorners(CubeSide side) {
    std::vector<Vec3> corners;
    for (float across : {-0.5f, 12.5f}) {
      for (float y : {-0.5f, 22.5f}) {
        switch (side) {
          case CubeSide::Front:
            corners.push_back({across - 6.0f, y, 0.0f});
            break;
          case CubeSide::Back:
            corners.push_back({across - 6.0f, y, 12.0f});
            break;
          case CubeSide::Right:
            corners.push_back({6.0f, y, across});
            break;
          case CubeSide::Left:
            corners.push_back({-6.0f, y, across});
            break;
        }
      }
    }
    return corners;
  }
  // The face's corners' bounds on the UI canvas.
  engine::Rect FaceOnCanvas(CubeSide side) {
    engine::Vec2 canvas = Engine().Canvas().CanvasSize;
    auto& camera = Get<engine::Camera>("Main Camera");
    engine::ViewSetup view = engine::ViewSetup::For(&camera, canvas.x / canvas.y);
    engine::Rect bounds{engine::Vec2(1e9f), engine::Vec2(-1e9f)};
    for (Vec3 corner : FaceCorners(side)) {
      glm::vec4 clip = view.Projection * view.View * glm::vec4(corner, 1.0f);
      engine::Vec2 onCanvas = (engine::Vec2(clip.x, clip.y) / clip.w + 1.0f) * 0.5f * canvas;
      bounds.Min = glm::min(bounds.Min, onCanvas);
      bounds.Max = glm::max(bounds.Max, onCanvas);
    }
    return bounds;
  }
  // The largest |x| or |y| of the face's corners on screen, -1 to 1 across the window.
  float FaceExtent(CubeSide side) {
    engine::Vec2 canvas = Engine().Canvas().CanvasSize;
    auto& camera = Get<engine::Camera>("Main Camera");
    engine::ViewSetup view = engine::ViewSetup::For(&camera, canvas.x / canvas.y);
    float extent = 0.0f;
    for (Vec3 corner : FaceCorners(side)) {
      glm::vec4 clip = view.Projection * view.View * glm::vec4(corner, 1.0f);
      extent = std::max({extent, std::abs(clip.x / clip.w), std::abs(clip.y / clip.w)});
    }
    return extent;
  }
};

struct WideCase {
  const char* name;
  engine::Vec2 window;
  std::string scene;
  const char* replay;
  int frames;
  size_t sides;  // the sides the view stands on in turn
};
void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }

class WideFramingOf : public WideFraming, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WideFramingOf, TheWholeFaceStaysInViewOnEverySideAsTheBallMoves) {
  const WideCase& c = GetParam();
  Engine().SetCanvasMetrics(engine::CanvasMetrics::ForWindow(c.window));
  LoadNamed(c.scene);
  UseReplay(c.replay);
  std::vector<CubeSide> sidesSeen;
  float widest = 0.0f;
  for (int frame = 0; frame < c.frames; ++frame) {
    Frames(1);
    const CubeViewRotation& view = Controller().View();
    if (view.IsRotating() || view.IsAnimatingCameraToBall()) continue;
    widest = std::max(widest, FaceExtent(view.CurrentCubeSide()));
    if (sidesSeen.empty() || sidesSeen.back() != view.CurrentCubeSide()) sidesSeen.push_back(view.CurrentCubeSide());
    auto& camera = Get<engine::Camera>("Main Camera");
    engine::ViewSetup setup = engine::ViewSetup::For(&camera, c.window.x / c.window.y);
    for (Vec3 corner : FaceCorners(view.CurrentCubeSide())) {
      ASSERT_FALSE(setup.IsOffTheFramedFace(corner, camera.FitDistance)) << "the framed face drawn faded";
    }
  }
  EXPECT_LT(widest, 0.97f) << "the face's frame reaches the window's edge";
  EXPECT_GT(widest, 0.75f) << "the face is framed, not lost in the window";
  EXPECT_EQ(sidesSeen.size(), c.sides);
  // The HUD's corner panels stand beside the face, not over it, and the banner's band at the top
  // (150 reference pixels, shown after a death) stays clear of it.
  engine::Rect face = FaceOnCanvas(Controller().View().CurrentCubeSide());
  EXPECT_LT(face.Max.y, Engine().Canvas().CanvasSize.y - 150.0f);
  for (const char* corner : {"LevelPanel", "GravityPanel", "ResetButton"}) {
    engine::Rect hud = engine::FrameOf(Object(corner), Engine().Canvas().CanvasSize).CanvasRect();
    EXPECT_TRUE(hud.Max.x <= face.Min.x || hud.Min.x >= face.Max.x) << corner << " stands over the face";
  }
  Engine().SetCanvasMetrics(engine::CanvasMetrics::Reference());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WideFramingOf,
    ::testing::Values(WideCase{"Level 1 at 960x540", {960, 540}, SceneNames::Level(1), "replays/Level1.json", 340, 1},
                      WideCase{"Level 1 at 1000x960", {1000, 960}, SceneNames::Level(1), "replays/Level1.json", 340, 1},
                      WideCase{"a journey to the right side at 960x540",
                               {960, 540},
                               "Scenes/Tests/PortalCrossSide",
                               "replays/Tests/PortalCrossSide.json",
                               600,
                               2},
                      WideCase{"a journey to the right side at 1920x1080",
                               {1920, 1080},
                               "Scenes/Tests/PortalCrossSide",
                               "replays/Tests/PortalCrossSide.json",
                               600,
                               2}),
    CaseName{});

TEST_F(WideFraming, APortraitWindowKeepsTheBallFollowingPose) {
  Engine().SetCanvasMetrics(engine::CanvasMetrics::ForWindow({540, 960}));
  LoadNamed(SceneNames::Level(1));
  Frames(2);
  EXPECT_FALSE(Controller().View().IsWideWindow());
  EXPECT_EQ(Get<engine::Camera>("Main Camera").FitDistance, 21.5f);
  Vec3 ball = BallBody().Position();
  Vec3 position = Object("Main Camera").GetTransform().Position();
  EXPECT_NEAR(position.y, 12.5f + (ball.y - 12.5f) * 0.3f, 1e-4f);
  EXPECT_NEAR(position.z, -21.5f, 1e-4f);
  Engine().SetCanvasMetrics(engine::CanvasMetrics::Reference());
}

}  // namespace
