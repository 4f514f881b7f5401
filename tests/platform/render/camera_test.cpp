#include "platform/render/camera.h"

#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FovCase {
  const char* name;  // the window
  float aspect;      // width / height
  float expectedDegrees;
};
void PrintTo(const FovCase& c, std::ostream* os) { *os << c.name; }

class CameraFovTest : public ProcessFixture, public ::testing::WithParamInterface<FovCase> {};

// The visible width at FitDistance is 2 d tan(v / 2) * aspect: it must be FitWidth exactly in
// portrait, and at least FitWidth where the minimum vertical angle takes over.
TEST_P(CameraFovTest, FitsTheFaceWidthAtItsDistance) {
  engine::Camera camera;
  float fov = camera.VerticalFovFor(GetParam().aspect);
  EXPECT_NEAR(fov, GetParam().expectedDegrees, 0.05f) << GetParam().name;
  float visibleWidth = 2.0f * camera.FitDistance * std::tan(glm::radians(fov) / 2.0f) * GetParam().aspect;
  EXPECT_GE(visibleWidth, camera.FitWidth - 1e-3f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Windows, CameraFovTest,
                         ::testing::Values(FovCase{"540x960 portrait", 540.0f / 960.0f, 60.13f},
                                           FovCase{"1080x2400 tall phone", 1080.0f / 2400.0f, 71.81f},
                                           FovCase{"square (the minimum wins)", 1.0f, 40.0f},
                                           FovCase{"960x540 landscape", 960.0f / 540.0f, 40.0f}),
                         CaseName{});

TEST(CameraFov, LandscapeNeverNarrowerThanTheMinimum) {
  engine::Camera camera;
  camera.MinVerticalFov = 25.0f;
  float fov = camera.VerticalFovFor(960.0f / 540.0f);
  // 14 units across at 21.5 with a 16:9 window: 20.7 degrees, below the minimum.
  EXPECT_FLOAT_EQ(fov, 25.0f);
}

}  // namespace
