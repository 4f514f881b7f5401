// Sliders, rectangle movers, rockers and tumblers: their paths through the real loop, step by
// step, and the tables their motion is built from.

#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"
#include "tests/support/process_fixture.h"
#include "tests/support/scene_document.h"

#include "actors/kinematic_behaviour.h"
#include "actors/rectangle_kinematic_behaviour.h"
#include "platform/render/camera.h"
#include "platform/render/view_setup.h"

#include <cmath>
#include <vector>

using engine::Vec3;
using nlohmann::json;

namespace {

// Puts a single mover in a scene, advances it by a known number of physics steps and compares its
// body with positions worked out by hand from speed and step length. The static helpers for
// amplitudes and corners are checked directly from tables, without a scene. The on-screen test
// instead projects a mover's path through the level camera to see which way round it goes.
// Expected values assume this step length, so a change to the physics rate shifts nearly every
// step count below.
constexpr float Step = 0.02f;  // seconds

// The fields go into the one component that drives the chosen prefab; whatever they leave out
// keeps the prefab's value.
json Mover(const char* prefab, json fields, Vec3 at = {0, 5, 0}) {
  // Compared as std::string because == on two char pointers would compare addresses. A prefab name
  // that matches none of the three gets the tumbler's component.
  const char* component = std::string(prefab) == "Slider"           ? "KinematicBehaviour"
                          : std::string(prefab) == "RectangleMover" ? "RectangleKinematicBehaviour"
                          : std::string(prefab) == "Rocker"         ? "RotateBackForthBehaviour"
                                                                    : "RotateTumblerBehaviour";
  return {{"name", "Mover"},
          {"prefab", prefab},
          {"position", {at.x, at.y, at.z}},
          {"components", {{component, std::move(fields)}}}};
}

class MovingObstacles : public LevelFixture {
 protected:
  // The frame runs before a test reads the body, so a path counts its steps from a scene that has
  // already started.
  void LoadMover(json mover) {
    Load({{"objects", {std::move(mover)}}});
    Frames(1);
  }
  engine::RigidBody& Body() { return Get<engine::RigidBody>("Mover"); }
  // The positions after each of the next `count` physics steps.
  std::vector<Vec3> Path(int count) {
    std::vector<Vec3> path;
    for (int i = 0; i < count; ++i) {
      // Entry i holds the position after step i + 1, so path[24] is the 25th step, at 0.5 s.
      Steps(1);
      path.push_back(Body().Position());
    }
    return path;
  }
};

struct SineCase {
  const char* name;
  Vec3 direction;
  float distance;
  Vec3 amplitude;
};
void PrintTo(const SineCase& c, std::ostream* os) { *os << c.name; }
// The amplitude comes from a static function, so no level is loaded.
class SineAmplitude : public ProcessFixture, public ::testing::WithParamInterface<SineCase> {};

TEST_P(SineAmplitude, IsTheDirectionScaledToHalfTheDistanceForOneOrTwoAxes) {
  const SineCase& c = GetParam();
  Vec3 a = KinematicBehaviour::GetSinDistance(c.direction, c.distance);
  EXPECT_NEAR(a.x, c.amplitude.x, 1e-5f);
  EXPECT_NEAR(a.y, c.amplitude.y, 1e-5f);
  EXPECT_NEAR(a.z, c.amplitude.z, 1e-5f);
}

// In TwoAxesXZ the direction (3, 0, 4) has length 5, which is also half of the distance 10, so it
// comes back unchanged. OneAxis keeps its sign: -3 with distance 4 gives -2. Three axes, or none,
// give zero and the slider stands still.
INSTANTIATE_TEST_SUITE_P(Actors, SineAmplitude,
                         ::testing::Values(SineCase{"OneAxis", {0, -3, 0}, 4, {0, -2, 0}},
                                           SineCase{"TwoAxes", {1, 1, 0}, 2, {0.7071068f, 0.7071068f, 0}},
                                           SineCase{"TwoAxesXZ", {3, 0, 4}, 10, {3, 0, 4}},
                                           SineCase{"ThreeAxesStayStill", {1, 1, 1}, 2, {0, 0, 0}},
                                           SineCase{"NoAxisStaysStill", {0, 0, 0}, 2, {0, 0, 0}}),
                         CaseName{});

TEST_F(MovingObstacles, ASineSliderSwingsAboutItsStartTowardItsDirectionFirst) {
  LoadMover(
      Mover("Slider",
            {{"KinematicMoveFunction", "Sinus"}, {"Direction", {1, 1, 0}}, {"Distance", 2}, {"Speed", 3.14159265f}}));
  auto path = Path(100);  // one period of 2 s: 2 pi / Speed
  EXPECT_NEAR(path[24].x, 0.7071f, 1e-3f) << "a quarter period in (0.5 s): the top of the swing";
  EXPECT_NEAR(path[24].y - 5.0f, 0.7071f, 1e-3f);
  // Step 100 ends at 2 s, where the sine is back at 0.
  EXPECT_NEAR(path[99].x, 0.0f, 1e-4f) << "back at the start after one period";
  float lowest = 0;
  // The swing must go as far behind the start as ahead of it; that low point comes at three
  // quarters of the period, 1.5 s.
  for (auto& p : path) lowest = std::min(lowest, p.x);
  EXPECT_NEAR(lowest, -0.7071f, 1e-3f);
}

TEST_F(MovingObstacles, ALinearSliderTurnsAtTheFarEndAndAgainPastItsStart) {
  // Direction (0, 2, 0) at Speed 1: 2 units a second, 0.04 a step; out to 0.98 units, which the
  // 25th step passes.
  LoadMover(Mover("Slider", {{"Direction", {0, 2, 0}}, {"Distance", 0.98f}, {"Speed", 1}}));
  // The distance 0.98 lies between the 0.96 of step 24 and the 1.00 of step 25, so rounding cannot
  // move the turn to another step. It is measured in units and not scaled by the direction's
  // length of 2.
  auto path = Path(52);
  auto& slider = Get<KinematicBehaviour>("Mover");
  EXPECT_NEAR(path[0].y, 5.04f, 1e-4f) << "twice Speed";
  EXPECT_NEAR(path[24].y, 6.0f, 1e-4f) << "the step that passes the far end turns it";
  EXPECT_NEAR(path[25].y, 5.96f, 1e-4f);
  EXPECT_NEAR(path[49].y, 5.0f, 1e-4f) << "back at the start, still going back";
  EXPECT_NEAR(path[50].y, 4.96f, 1e-4f) << "one step past the start: that step turns it outward";
  EXPECT_NEAR(path[51].y, 5.0f, 1e-4f);
  // The direction is 1 on the way out, so the turn past the start has taken effect.
  EXPECT_EQ(slider.CurrentDirection(), 1.0f);
}

TEST_F(MovingObstacles, TheStepThatUsesTheLastOfTheDelayDoesNotMove) {
  // 0.05 s of delay: steps 1 and 2 leave 0.03 and 0.01, step 3 uses the last of it.
  LoadMover(Mover("Slider", {{"Direction", {1, 0, 0}}, {"Distance", 5}, {"Speed", 1}, {"StartDelay", 0.05f}}));
  auto path = Path(4);
  EXPECT_EQ(path[0].x, 0.0f);
  EXPECT_EQ(path[1].x, 0.0f);
  EXPECT_EQ(path[2].x, 0.0f);
  // By now 0.08 s have passed, 0.03 more than the delay, yet the slider has moved for only 0.02 s:
  // what was left of step 3 is not made up.
  EXPECT_NEAR(path[3].x, Step, 1e-6f);
  LoadMover(Mover("Slider", {{"Direction", {1, 0, 0}}, {"Distance", 5}, {"Speed", 1}, {"StartDelay", 0}}));
  EXPECT_NEAR(Path(1)[0].x, Step, 1e-6f) << "no delay: the first step moves";
}

struct CornerCase {
  const char* name;
  CubeSide side;
  bool clockWise;
  Vec3 second;  // corner 2 of a 4 x 3 rectangle placed at (1, 10, 2)
  // The sign of the change along the first edge's axis: from x 1 to x -3 it is -1.
  float firstSense;
};
void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }
class RectangleCorners : public ProcessFixture, public ::testing::WithParamInterface<CornerCase> {};

// Corners 1 and 2 share the placed height, and corners 3 and 4 lie the rectangle's height of 3
// below them, in the order 1, 2, below 2, below 1. The coordinates are small whole numbers, which
// floats hold exactly, so the corners can be compared for equality.
TEST_P(RectangleCorners, HangBelowThePlacedCornerAndSpanTheSidesWay) {
  const CornerCase& c = GetParam();
  Vec3 p(1, 10, 2);
  auto corners = RectangleKinematicBehaviour::GetCorners(c.side, c.clockWise, p, 4, 3);
  EXPECT_EQ(corners[0], p);
  EXPECT_EQ(corners[1], c.second);
  EXPECT_EQ(corners[2], c.second - Vec3(0, 3, 0));
  EXPECT_EQ(corners[3], p - Vec3(0, 3, 0));
  EXPECT_EQ(RectangleKinematicBehaviour::GetFirstEdgeSense(c.side, c.clockWise), c.firstSense);
}

// Front and back run along x, right and left along z. Seen from outside, the viewer's left is -x
// on the front but +x on the back, so the same turning sense has opposite signs on opposite sides.
INSTANTIATE_TEST_SUITE_P(Actors, RectangleCorners,
                         ::testing::Values(CornerCase{"FrontAnticlockwise", CubeSide::Front, false, {-3, 10, 2}, -1},
                                           CornerCase{"FrontClockwise", CubeSide::Front, true, {5, 10, 2}, 1},
                                           CornerCase{"RightAnticlockwise", CubeSide::Right, false, {1, 10, -2}, -1},
                                           CornerCase{"RightClockwise", CubeSide::Right, true, {1, 10, 6}, 1},
                                           CornerCase{"BackAnticlockwise", CubeSide::Back, false, {5, 10, 2}, 1},
                                           CornerCase{"BackClockwise", CubeSide::Back, true, {-3, 10, 2}, -1},
                                           CornerCase{"LeftAnticlockwise", CubeSide::Left, false, {1, 10, 6}, 1},
                                           CornerCase{"LeftClockwise", CubeSide::Left, true, {1, 10, -2}, -1}),
                         CaseName{});

struct StartCase {
  const char* name;
  int startCorner;
  Vec3 start;        // of a 2 x 1 rectangle placed at (0, 5, 0) on the front, anticlockwise
  Vec3 firstStepBy;  // the first step's move, 0.1 units at Speed 5
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
class RectangleStart : public LevelFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RectangleStart, BeginsAtItsCornerAndTravelsThatEdgeFirst) {
  const StartCase& c = GetParam();
  // CubeSide and ClockWise are not set, so the rows also rely on the prefab being a front,
  // anticlockwise mover.
  Load({{"objects",
         {Mover("RectangleMover", {{"Width", 2}, {"Height", 1}, {"Speed", 5}, {"StartCorner", c.startCorner}})}}});
  Frames(1);
  auto& body = Get<engine::RigidBody>("Mover");
  // The scene places corner 1, but the body must already stand at its start corner: for corner 3
  // that is (-2, 4, 0), while the object was placed at (0, 5, 0).
  EXPECT_EQ(body.Position(), c.start);
  Steps(1);
  Vec3 moved = body.Position() - c.start;
  EXPECT_NEAR(glm::length(moved - c.firstStepBy), 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Actors, RectangleStart,
                         ::testing::Values(StartCase{"Corner1", 1, {0, 5, 0}, {-0.1f, 0, 0}},
                                           StartCase{"Corner2", 2, {-2, 5, 0}, {0, -0.1f, 0}},
                                           StartCase{"Corner3", 3, {-2, 4, 0}, {0.1f, 0, 0}},
                                           StartCase{"Corner4", 4, {0, 4, 0}, {0, 0.1f, 0}}),
                         CaseName{});

TEST_F(MovingObstacles, ARectangleLapDoesNotGatherTheOvershootAtItsCorners) {
  // Speed 3: 0.06 a step, which does not divide the edges; a lap is 6 units, about 100 steps.
  LoadMover(Mover("RectangleMover", {{"Width", 2}, {"Height", 1}, {"Speed", 3}, {"CubeSide", "Front"}}));
  // 1000 steps of 0.06 are 60 units, about ten laps. Overshoot carried from corner to corner would
  // add up over them and leave the bounds below.
  auto path = Path(1000);
  // Each extreme starts on the wrong side of the path, or at its edge, so that the first positions
  // replace it. The rectangle covers x from -2 to 0 and y from 4 to 5.
  float minX = 0, maxX = -10, minY = 10, maxY = 0;
  for (auto& p : path) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
    EXPECT_EQ(p.z, 0.0f);
  }
  EXPECT_GE(minX, -2.06f) << "at most one step past a corner";
  EXPECT_LE(maxX, 0.06f);
  EXPECT_GE(minY, 3.94f);
  EXPECT_LE(maxY, 5.06f);
  // The bounds above would also hold for a mover that turned too early, so the far corners must be
  // reached to within 0.01.
  EXPECT_LT(minX, -1.99f) << "it reaches every corner";
  EXPECT_LT(minY, 4.01f);
}

// What a player sees: a rectangle mover on each side, watched through the level camera turned to
// that side. With ClockWise false the first edge runs toward the viewer's left and the lap goes
// anticlockwise on screen; with ClockWise true toward the right, clockwise.
struct ScreenLapCase {
  const char* name;
  CubeSide side;
  const char* sideName;
  Vec3 at;  // the placed corner, in the side's plane
  bool clockWise;
};
void PrintTo(const ScreenLapCase& c, std::ostream* os) { *os << c.name; }
class RectangleOnScreen : public LevelFixture, public ::testing::WithParamInterface<ScreenLapCase> {
 protected:
  // x right and y up on screen, in normalised device coordinates.
  static Vec3 Screen(const engine::ViewSetup& view, Vec3 world) {
    // The division by w makes the perspective. It keeps left and right the right way round only
    // for points in front of the camera, where w is positive.
    engine::Vec4 clip = view.Projection * view.View * engine::Vec4(world, 1.0f);
    return Vec3(clip) / clip.w;
  }
};

TEST_P(RectangleOnScreen, SpansTowardTheViewersLeftUnlessClockWise) {
  const ScreenLapCase& c = GetParam();
  SceneDocument document("Scenes/Tests/RectangleMoverPush");
  document.Set("wall_mover", "RectangleKinematicBehaviour", "CubeSide", c.sideName);
  document.Set("wall_mover", "RectangleKinematicBehaviour", "ClockWise", c.clockWise);
  // Starting at corner 1 makes direction 1 the first edge travelled, which the loop below waits
  // on.
  document.Set("wall_mover", "RectangleKinematicBehaviour", "StartCorner", 1);
  document.Set("wall_mover", "RectangleKinematicBehaviour", "Width", 4);
  document.Set("wall_mover", "RectangleKinematicBehaviour", "Height", 2);
  json scene = document.Json();
  // Only the placed corner moves, into the plane of the side under test; the rest of the shipped
  // level stays, with its camera and controller.
  scene[json::json_pointer(document.PathOf("wall_mover"))]["position"] = {c.at.x, c.at.y, c.at.z};
  Load(scene, document.Scene());
  Frames(1);
  if (c.side != CubeSide::Front) Controller().View().RotateTo(c.side);
  Frames(90);  // the turn and the follow pose
  ASSERT_EQ(Controller().View().CurrentCubeSide(), c.side);

  auto& mover = Get<RectangleKinematicBehaviour>("wall_mover");
  auto& body = Get<engine::RigidBody>("wall_mover");
  // Taken once, after the turn, so the whole lap is projected through one fixed view and later
  // camera movement cannot bend it. The aspect is that of a portrait phone window.
  auto view = engine::ViewSetup::For(&Get<engine::Camera>("Main Camera"), 540.0f / 960.0f);
  std::vector<Vec3> lap;
  // The limit of 500 steps ends the loop if the mover never reaches its second corner, and the
  // assertion after it then fails.
  while (mover.CurrentDirection() == 1 && lap.size() < 500) {
    Steps(1);
    lap.push_back(Screen(view, body.Position()));
  }
  ASSERT_EQ(mover.CurrentDirection(), 2);
  // Measured from the placed corner and not from the first recorded point, so movement during the
  // 90 frames does not shorten the edge.
  float across = lap.back().x - Screen(view, c.at).x;
  // A movement of 0.1 or less either way satisfies neither comparison, so one of the two checks
  // fails whichever way was wanted. This catches a mover that hardly moves or runs along the view
  // direction.
  EXPECT_EQ(across > 0.1f, c.clockWise) << "toward the viewer's right: " << across;
  EXPECT_EQ(across < -0.1f, !c.clockWise) << "toward the viewer's left: " << across;
  while (mover.CurrentDirection() != 1 && lap.size() < 1000) {
    Steps(1);
    lap.push_back(Screen(view, body.Position()));
  }
  // Twice the lap's signed area on screen: positive anticlockwise.
  float area = 0;
  // The shoelace sum, with the modulo joining the last point to the first. The unit square (0, 0),
  // (1, 0), (1, 1), (0, 1) gives 0 + 1 + 1 + 0 = 2, twice its area and positive because it runs
  // anticlockwise with y up.
  for (size_t i = 0; i < lap.size(); ++i) {
    Vec3 a = lap[i], b = lap[(i + 1) % lap.size()];
    area += a.x * b.y - b.x * a.y;
  }
  EXPECT_EQ(area < 0, c.clockWise) << area;
}

INSTANTIATE_TEST_SUITE_P(
    Actors, RectangleOnScreen,
    ::testing::Values(ScreenLapCase{"FrontAnticlockwise", CubeSide::Front, "Front", {1, 8, 0}, false},
                      ScreenLapCase{"FrontClockwise", CubeSide::Front, "Front", {-1, 8, 0}, true},
                      ScreenLapCase{"RightAnticlockwise", CubeSide::Right, "Right", {6, 8, 8}, false},
                      ScreenLapCase{"RightClockwise", CubeSide::Right, "Right", {6, 8, 4}, true},
                      ScreenLapCase{"BackAnticlockwise", CubeSide::Back, "Back", {-1, 8, 12}, false},
                      ScreenLapCase{"BackClockwise", CubeSide::Back, "Back", {1, 8, 12}, true},
                      ScreenLapCase{"LeftAnticlockwise", CubeSide::Left, "Left", {-6, 8, 4}, false},
                      ScreenLapCase{"LeftClockwise", CubeSide::Left, "Left", {-6, 8, 8}, true}),
    CaseName{});

TEST_F(MovingObstacles, ARockerSwingsAFullCycleEveryTwoPiPeriods) {
  LoadMover(Mover("Rocker", {{"Angle", 30}, {"Period", 0.5f}}));
  // 2 pi x 0.5 = 3.14 s: 157 steps. A quarter cycle in (0.785 s, step 39) it is near +30.
  auto angle = [this] {
    // Euler angles read from 0 up to 360, so a tilt of -30 comes back as 330 and is brought below
    // zero here.
    float z = engine::Euler::FromQuat(Body().Rotation()).z;
    return z > 180 ? z - 360 : z;
  };
  Steps(39);
  EXPECT_NEAR(angle(), 30.0f, 0.1f);
  // Step 118 in total, at 2.36 s.
  Steps(79);  // three quarters: near -30
  EXPECT_NEAR(angle(), -30.0f, 0.1f);
  Steps(39);  // one full cycle: back through 0
  // The tolerance is wider than at the ends of the swing because the rocker is fastest here, about
  // 1.2 degrees a step, and 157 steps fall just short of the full cycle.
  EXPECT_NEAR(angle(), 0.0f, 0.5f);
}

TEST_F(MovingObstacles, ATumblerSpinsInItsOwnFrame) {
  // Turned up on its side first: its own z axis is then world x.
  Load({{"objects",
         {{{"name", "Mover"},
           {"prefab", "Tumbler"},
           {"rotation", {0, 90, 0}},
           {"components", {{"RotateTumblerBehaviour", {{"_eulerAngleVelocity", {0, 0, 45}}}}}}}}}});
  Frames(1);
  // Taken from the body after the first frame, so a turn made during that frame is not counted in
  // the 100 steps.
  engine::Quat start = Body().Rotation();
  Steps(100);  // 2 s: 90 degrees about its own z
  // Multiplying on the right turns about the mover's own z axis; with the factors swapped it would
  // turn about the world's z, which this test must tell apart.
  engine::Quat expected = start * engine::Euler::ToQuat({0, 0, 90});
  // The absolute value accepts either sign of the quaternion. The tolerance is about 1.6 degrees,
  // less than two steps of 0.9.
  EXPECT_NEAR(std::fabs(glm::dot(Body().Rotation(), expected)), 1.0f, 1e-4f);
}

}  // namespace
