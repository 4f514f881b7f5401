// Where the sky is drawn: every pixel of the window in exactly one piece unless an opaque box
// hides it, and a pixel left out only where the ray from the eye through its centre meets a box
// that stands between the near and far planes. The window in pixels is the real renderer's
// pieces' rectangles, checked pixel by pixel against ray casts through the front face's camera.
#include "platform/render/sky_cut.h"

#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::CutSky;
using engine::Mat4;
using engine::SkyCutInput;
using engine::SkyPieces;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

constexpr int Width = 90, Height = 160;
const Vec3 Eye{0.0f, 9.0f, -21.5f};

Mat4 FrontViewProjection() {
  Mat4 projection = glm::perspectiveLH_NO(glm::radians(60.0f), static_cast<float>(Width) / Height, 0.3f, 200.0f);
  return projection * glm::inverse(glm::translate(Mat4(1.0f), Eye));
}

Mat4 Box(Vec3 centre, Vec3 size) { return glm::scale(glm::translate(Mat4(1.0f), centre), size); }

// Whether the ray from the eye through pixel (x, y)'s centre meets the unit box of `model`.
bool RayMeetsBox(const Mat4& viewProjection, const Mat4& model, int x, int y) {
  Vec2 device((x + 0.5f) / Width * 2.0f - 1.0f, (y + 0.5f) / Height * 2.0f - 1.0f);
  Vec4 far = glm::inverse(viewProjection) * Vec4(device, 1.0f, 1.0f);
  Mat4 toBox = glm::inverse(model);
  Vec3 from = Vec3(toBox * Vec4(Eye, 1.0f)), to = Vec3(toBox * Vec4(Vec3(far) / far.w, 1.0f));
  Vec3 direction = to - from;
  float enter = 0.0f, leave = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    if (direction[axis] == 0.0f) {
      if (std::abs(from[axis]) > 0.5f) return false;
      continue;
    }
    float a = (-0.5f - from[axis]) / direction[axis], b = (0.5f - from[axis]) / direction[axis];
    enter = std::max(enter, std::min(a, b));
    leave = std::min(leave, std::max(a, b));
  }
  return enter <= leave;
}

// How many pieces cover each pixel, and in which list.
struct Coverage {
  std::vector<int> count = std::vector<int>(Width * Height, 0);
  std::vector<bool> underPane = std::vector<bool>(Width * Height, false);
};

void Cover(const std::vector<engine::PixelRect>& rects, bool underPane, Coverage& coverage) {
  for (const engine::PixelRect& rect : rects) {
    for (int y = std::max(0, rect.Y0); y < std::min(Height, rect.Y1); ++y) {
      for (int x = std::max(0, rect.X0); x < std::min(Width, rect.X1); ++x) {
        ++coverage.count[y * Width + x];
        if (underPane) coverage.underPane[y * Width + x] = true;
      }
    }
  }
}

struct SkyCutCase {
  const char* name;
  std::vector<Mat4> boxes;
  bool withPane;
  bool expectHidden;                               // some pixels left out
  std::vector<engine::PixelRect> hiddenByUi = {};  // where the UI over the view is opaque
};

void PrintTo(const SkyCutCase& c, std::ostream* out) { *out << c.name; }

class SkyCut : public ProcessFixture, public ::testing::WithParamInterface<SkyCutCase> {};

TEST_P(SkyCut, EveryPixelOnceUnlessAnOpaqueBoxOrTheUiHidesIt) {
  const SkyCutCase& c = GetParam();
  SkyCutInput input;
  input.Width = Width;
  input.Height = Height;
  input.ViewProjection = FrontViewProjection();
  input.OpaqueBoxes = c.boxes;
  input.HiddenByUi = c.hiddenByUi;
  input.TilePixels = 8;
  // A pane 8 wide and 12 tall facing the eye at z = -6, the window's middle.
  if (c.withPane) input.Pane = std::array<Vec3, 4>{{{-4, 3, -6}, {4, 3, -6}, {4, 15, -6}, {-4, 15, -6}}};
  SkyPieces pieces = CutSky(input);
  Coverage coverage;
  Cover(pieces.Clear, false, coverage);
  Cover(pieces.UnderPane, true, coverage);

  int hidden = 0, wrongList = 0;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      int count = coverage.count[y * Width + x];
      ASSERT_LE(count, 1) << "pixel " << x << ", " << y << " drawn twice";
      if (count == 1) {
        // A pixel the pane may cover must be drawn with it.
        bool paneMayCover = c.withPane && RayMeetsBox(input.ViewProjection, Box({0, 9, -6}, {8, 12, 0.001f}), x, y);
        if (paneMayCover && !coverage.underPane[y * Width + x]) ++wrongList;
        continue;
      }
      ++hidden;
      bool behindABox = false;
      for (const Mat4& box : c.boxes) behindABox = behindABox || RayMeetsBox(input.ViewProjection, box, x, y);
      bool underUi = false;
      for (const engine::PixelRect& ui : c.hiddenByUi) {
        underUi = underUi || (x >= ui.X0 && x < ui.X1 && y >= ui.Y0 && y < ui.Y1);
      }
      ASSERT_TRUE(behindABox || underUi) << "pixel " << x << ", " << y << " left out with nothing in front of the sky";
    }
  }
  EXPECT_EQ(wrongList, 0);
  EXPECT_EQ(hidden > 0, c.expectHidden) << hidden << " pixels left out";
  // Around the pane the sky is drawn without it.
  EXPECT_FALSE(pieces.Clear.empty());
  if (!c.withPane) {
    EXPECT_TRUE(pieces.UnderPane.empty());
  }
}

const Mat4 Wall = Box({-5, 9, 0}, {2, 24, 12});
const Mat4 Floor = Box({0, -2, 0}, {12, 2, 12});
const Mat4 Tilted = glm::rotate(Box({2, 12, 0}, {6, 3, 1}), 0.6f, Vec3(0.3f, 0.4f, 1.0f));

INSTANTIATE_TEST_SUITE_P(
    Views, SkyCut,
    ::testing::Values(SkyCutCase{"NothingInFront", {}, false, false}, SkyCutCase{"PaneOnly", {}, true, false},
                      SkyCutCase{"WallFloorAndTiltedBlock", {Wall, Floor, Tilted}, true, true},
                      // Reaching behind the eye: the near plane clips it open.
                      SkyCutCase{"BoxThroughTheNearPlane", {Box({0, 9, -21.5f}, {30, 30, 2})}, false, false},
                      // Beyond the far plane: clipped away.
                      SkyCutCase{"BoxPastTheFarPlane", {Box({0, 9, 250}, {400, 400, 20})}, false, false},
                      // Inside out: culling drops the faces toward the eye.
                      SkyCutCase{"MirroredBox", {glm::scale(Wall, Vec3(-1, 1, 1))}, false, false},
                      // A panel over the view, its sides off the tiles' grid.
                      SkyCutCase{"OpaqueUiPanel", {}, true, true, {{5, 13, 83, 150}}},
                      // Reaching past the window's top and right edges, which cut their tiles short.
                      SkyCutCase{"OpaqueUiPastTheEdges", {}, false, true, {{60, 130, 200, 400}}},
                      // Narrower than a tile: no tile lies wholly inside it.
                      SkyCutCase{"OpaqueUiThinnerThanATile", {}, false, false, {{3, 0, 10, 160}}},
                      SkyCutCase{"BoxesAndOpaqueUi", {Wall, Floor}, true, true, {{40, 40, 70, 90}}}),
    CaseName());

}  // namespace
