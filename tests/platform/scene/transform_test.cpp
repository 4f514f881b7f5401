/*
 * Checks the conversion between Euler angles and quaternions, and how transforms combine with
 * their parents. The Euler tests work on plain values: angles go to a quaternion and back, or turn
 * a known direction. The transform test loads a parent and child from JSON and reads the world
 * values, then moves the parent directly.
 */
#include "platform/scene/transform.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "tests/support/engine_fixture.h"

#include <nlohmann/json.hpp>

#include <glm/gtc/epsilon.hpp>

using engine::Vec3;

namespace {

// A quaternion and its negative are the same rotation, so the sign of the dot product is ignored.
bool SameRotation(const engine::Quat& a, const engine::Quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

TEST(Euler, AnglesReadBackInZeroTo360AndRoundTrip) {
  struct Case {
    Vec3 set;
    // The angles expected after the trip through a quaternion: -90 comes back as 270 and 450 as
    // 90.
    Vec3 readBack;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},         {{0, 270, 0}, {0, 270, 0}},   {{0, -90, 0}, {0, 270, 0}},
      {{0, 450, 0}, {0, 90, 0}},      {{30, 0, 0}, {30, 0, 0}},     {{-30, 0, 0}, {330, 0, 0}},
      {{0, 0, -1e-6f}, {0, 0, 0}},  // wraps to 360 in float: kept in [0, 360)
      {{10, 120, 20}, {10, 120, 20}}, {{0, 90, 180}, {0, 90, 180}},
  };
  for (const auto& c : cases) {
    Vec3 got = engine::Euler::FromQuat(engine::Euler::ToQuat(c.set));
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(got[axis], 0.0f);
      EXPECT_LT(got[axis], 360.0f);
    }
    EXPECT_TRUE(glm::all(glm::epsilonEqual(got, c.readBack, 1e-3f)))
        << "set (" << c.set.x << ", " << c.set.y << ", " << c.set.z << ") read (" << got.x << ", " << got.y << ", "
        << got.z << ")";
    EXPECT_TRUE(SameRotation(engine::Euler::ToQuat(got), engine::Euler::ToQuat(c.set)));
  }
}

TEST(Euler, RotationIsYawThenPitchThenRoll) {
  // Ry(yaw) * Rx(pitch) * Rz(roll): a pitch of 90 turns +z to -y, then a yaw of 90 leaves that.
  engine::Quat q = engine::Euler::ToQuat({90, 90, 0});
  Vec3 forward = q * Vec3(0, 0, 1);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(forward, Vec3(0, -1, 0), 1e-5f)));
  // Yaw 270 looks along -x: the right side's camera.
  Vec3 look = engine::Euler::ToQuat({0, 270, 0}) * Vec3(0, 0, 1);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(look, Vec3(-1, 0, 0), 1e-5f)));
}

class TransformTest : public EngineFixture {};

TEST_F(TransformTest, ChildrenFollowTheirParentAndRotateAroundAPoint) {
  Load({{"objects",
         {{{"name", "Parent"},
           {"position", {1, 0, 0}},
           {"rotation", {0, 90, 0}},
           {"children", {{{"name", "Child"}, {"position", {0, 0, 2}}}}}}}}});
  auto& child = Object("Parent/Child").GetTransform();
  // The parent's yaw of 90 turns the child's offset of 2 along +z to +x, so x is 1 + 2 = 3.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(child.Position(), Vec3(3, 0, 0), 1e-5f)));
  EXPECT_TRUE(glm::all(glm::epsilonEqual(child.Right(), Vec3(0, 0, -1), 1e-5f)));

  // The cube's vertical axis: turning a camera at the front round to the right side.
  auto& parent = Object("Parent").GetTransform();
  parent.SetPosition({0, 10, -21.5f});
  parent.SetEulerAngles({0, 0, 0});
  parent.RotateAround({0, 0, 6}, {0, 1, 0}, 270);
  // From the pivot the parent stands at (0, 10, -27.5). Yaw 270 turns -z to +x, giving (27.5, 10,
  // 0), and adding the pivot back gives (27.5, 10, 6).
  EXPECT_TRUE(glm::all(glm::epsilonEqual(parent.Position(), Vec3(27.5f, 10, 6), 1e-4f)));
  EXPECT_NEAR(parent.EulerAngles().y, 270.0f, 1e-3f);
}

}  // namespace
