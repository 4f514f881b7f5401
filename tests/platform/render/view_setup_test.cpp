#include "platform/render/view_setup.h"

#include "platform/render/camera.h"
#include "tests/support/engine_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using engine::Camera;
using engine::Vec3;
using engine::Vec4;
using engine::ViewSetup;

class ViewSetupTest : public EngineFixture {
 protected:
  // The front face's camera of the levels: at z = -21.5 looking along +z.
  ViewSetup CameraAt(Vec3 position, Vec3 eulerDegrees, float aspect = 540.0f / 960.0f) {
    Load({{"objects",
           {{{"name", "Camera"},
             {"position", {position.x, position.y, position.z}},
             {"rotation", {eulerDegrees.x, eulerDegrees.y, eulerDegrees.z}},
             {"components", {{"Camera", nlohmann::json::object()}}}}}}});
    return ViewSetup::For(&Get<Camera>("Camera"), aspect);
  }
  // Normalised device coordinates of a world point, x right and y up on screen.
  static engine::Vec3 Screen(const ViewSetup& view, Vec3 world) {
    Vec4 clip = view.Projection * view.View * Vec4(world, 1.0f);
    return Vec3(clip) / clip.w;
  }
};

TEST_F(ViewSetupTest, PlusXIsRightAndPlusYIsUpOnTheFrontFace) {
  ViewSetup view = CameraAt({0, 9, -21.5f}, {0, 0, 0});
  EXPECT_GT(Screen(view, {3, 9, 0}).x, 0.1f);
  EXPECT_LT(Screen(view, {-3, 9, 0}).x, -0.1f);
  EXPECT_GT(Screen(view, {0, 12, 0}).y, 0.1f);
  Vec3 centre = Screen(view, {0, 9, 0});
  EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
  EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
  EXPECT_GT(centre.z, -1.0f);
  EXPECT_LT(centre.z, 1.0f);
}

TEST_F(ViewSetupTest, TheFaceEdgesSitJustInsideThePortraitFrame) {
  ViewSetup view = CameraAt({0, 9, -21.5f}, {0, 0, 0});
  // 14 units fit the width exactly, so the 12-unit face ends at 12 / 14 of the half width.
  EXPECT_NEAR(Screen(view, {6, 9, 0}).x, 12.0f / 14.0f, 1e-4f);
  EXPECT_NEAR(Screen(view, {7, 9, 0}).x, 1.0f, 1e-4f);
}

TEST_F(ViewSetupTest, TheRightSidesCameraLooksAlongMinusX) {
  // Yaw 270 from x = 27.5: the right face (x = 6) is framed, and +z (toward the back) is on the right.
  ViewSetup view = CameraAt({27.5f, 9, 6}, {0, 270, 0});
  EXPECT_NEAR(view.Forward.x, -1.0f, 1e-5f);
  EXPECT_GT(Screen(view, {6, 9, 9}).x, 0.1f);
}

TEST_F(ViewSetupTest, PositivePitchLooksDown) {
  ViewSetup view = CameraAt({0, 9, -21.5f}, {20, 0, 0});
  EXPECT_LT(view.Forward.y, -0.3f);
}

struct FaceCase {
  Vec3 position;
  bool faded;
};

TEST_F(ViewSetupTest, OnlyRenderersOffThePlayedFaceAreFaded) {
  ViewSetup view = CameraAt({0, 9, -21.5f}, {0, 0, 0});
  const FaceCase cases[] = {
      {{0, 9, 0}, false},      // on the front face
      {{-5, 1, 1.9f}, false},  // just inside the tolerance
      {{0, 9, 2.1f}, true},    // just beyond it
      {{0, 9, 12}, true},      // the back face
      {{6, 9, 6}, true},       // a side face's middle
      {{0, 9, -2.5f}, true},   // in front of the face, toward the camera
  };
  for (const auto& c : cases) {
    EXPECT_EQ(view.IsOffTheFramedFace(c.position, 21.5f), c.faded)
        << c.position.x << " " << c.position.y << " " << c.position.z;
  }
}

TEST(ViewSetupWithoutCamera, DefaultsToTheFrontFacesView) {
  ViewSetup view = ViewSetup::For(nullptr, 0.5625f);
  Vec4 clip = view.Projection * view.View * Vec4(2, 0, 0, 1);
  EXPECT_GT(clip.x / clip.w, 0.0f);
}

}  // namespace
