// The side table against the cube itself: each side's fields must agree with one another and with
// the engine's angles, so a wrong sign or axis in one row (a portal leaving the wrong way, a mover
// running off its side, the view facing away) fails here with the side's name.
#include "core/cube_side.h"

#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"

#include <cmath>

using engine::Vec3;

namespace {

constexpr float FaceDistance = 6.0f;  // world units from the cube's axis to each face
const Vec3 Up(0.0f, 1.0f, 0.0f);

Vec3 Unit(int axis, float sense) {
  Vec3 v(0.0f);
  v[axis] = sense;
  return v;
}
// Out of the cube through the side.
Vec3 Outward(const CubeSideGeometry& side) { return Unit(side.PlaneAxis, side.OutwardSense); }
Vec3 Turned(float yaw, Vec3 v) { return engine::Euler::ToQuat({0.0f, yaw, 0.0f}) * v; }
float Gap(Vec3 a, Vec3 b) { return glm::length(a - b); }

struct SideCase {
  const char* name;
  CubeSide side;
};
void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class CubeSides : public ProcessFixture, public ::testing::WithParamInterface<SideCase> {
 protected:
  const CubeSideGeometry& Side() const { return CubeSideGeometry::Of(GetParam().side); }
};

TEST_P(CubeSides, TheFaceStandsOutsideTheAxisAcrossItsPlane) {
  const auto& side = Side();
  EXPECT_EQ(side.Side, GetParam().side);
  ASSERT_TRUE(side.PlaneAxis == 0 || side.PlaneAxis == 2);
  EXPECT_EQ(side.AcrossAxis, 2 - side.PlaneAxis) << "the plane runs along the other horizontal axis";
  EXPECT_EQ(side.PlaneCoordinate, CubeSideGeometry::AxisPoint()[side.PlaneAxis] + side.OutwardSense * FaceDistance);
  // Seen from outside, right and up make a right-handed frame with the view into the cube.
  EXPECT_LT(Gap(glm::cross(side.Right(), Up), -Outward(side)), 1e-6f);
}

TEST_P(CubeSides, TheViewFacesTheSideFromOutsideWithItsRightEdgeOnTheRight) {
  const auto& side = Side();
  // The camera looks along its own +z and has its right along +x.
  EXPECT_LT(Gap(Turned(side.CameraYaw, {0, 0, 1}), -Outward(side)), 1e-6f);
  EXPECT_LT(Gap(Turned(side.CameraYaw, {1, 0, 0}), side.Right()), 1e-6f);
}

TEST_P(CubeSides, ABallOnTheSideIsHeldInItsPlaneAndRollsAcrossIt) {
  const auto& side = Side();
  namespace C = engine::Constraints;
  int planePosition = side.PlaneAxis == 0 ? C::FreezePositionX : C::FreezePositionZ;
  EXPECT_EQ(side.BallConstraints, planePosition | C::FreezeRotationX | C::FreezeRotationY);
  // Free to turn about its own z alone, which must lie along the plane's normal.
  Vec3 rollAxis = Turned(side.BallRotation().y, {0, 0, 1});
  EXPECT_NEAR(std::fabs(glm::dot(rollAxis, Outward(side))), 1.0f, 1e-6f);
}

// The view turns right (its yaw falling by 90) from each side to the next in the enumeration, as
// the turn's direction is chosen.
TEST_P(CubeSides, TheNextSideIsAQuarterTurnToTheRight) {
  const auto& side = Side();
  const auto& next = CubeSideGeometry::Of(static_cast<CubeSide>((static_cast<int>(GetParam().side) + 1) % 4));
  EXPECT_EQ(engine::Euler::Wrap360(side.CameraYaw - 90.0f), next.CameraYaw);
}

INSTANTIATE_TEST_SUITE_P(Core, CubeSides,
                         ::testing::Values(SideCase{"Front", CubeSide::Front}, SideCase{"Right", CubeSide::Right},
                                           SideCase{"Back", CubeSide::Back}, SideCase{"Left", CubeSide::Left}),
                         CaseName{});

TEST(CubeSideTable, AValueOutsideTheFourHasNoGeometry) {
  EXPECT_EQ(CubeSideGeometry::Find(static_cast<CubeSide>(4)), nullptr);
  EXPECT_EQ(CubeSideGeometry::Find(static_cast<CubeSide>(-1)), nullptr);
}

}  // namespace
