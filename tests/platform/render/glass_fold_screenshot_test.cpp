// The framed face's glass pane is shaded into what lies behind it instead of blended over the
// frame, a blended box's inner faces in the pass of its outer ones, and a window-wide UI
// rectangle (a dimmer, a fade) into the view under it: in a real window, such a
// frame must be the frame with each as a layer of its own (--layered) up to rounding, which the
// folds do in floating point where the blend stored each layer in 8 bits, and a few pixels along
// the pane's edges, whose 0.04-unit sides the fold leaves out, and where an opaque bar runs
// inside a faded box.
#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using window_run::DisplayPrefix;
using window_run::Image;
using window_run::ShootTwoWays;

// Of 255 a channel: rounding, which the folds do in floating point where the blend stored each
// layer in 8 bits.
constexpr int RoundingTolerance = 4;
// Beyond rounding, up to this difference on at most 1 in 200 pixels: where an opaque bar of the
// framed face runs inside a faded box (its inner faces were hidden there) and along the pane's
// edges; a handful of pixels on the pane's very edge beyond that.
constexpr int CornerTolerance = 40;
constexpr double CornerShare = 0.005;
constexpr size_t EdgePixels = 8;

struct GlassFoldCase {
  const char* name;
  std::string arguments;  // after the binary
  int frames;
  const char* window;
};

void PrintTo(const GlassFoldCase& c, std::ostream* out) { *out << c.name; }

std::string Solution(int level) {
  return "--level " + std::to_string(level) + " --replay " + QUILLMERE_DEFAULT_ASSETS + "/replays/Level" +
         std::to_string(level) + ".json --first-drag-spent --dt 0.0166667";
}

class GlassFold : public ProcessFixture, public ::testing::WithParamInterface<GlassFoldCase> {
 protected:
  TempFolder _folder{"glass"};
};

TEST_P(GlassFold, FrameIsItsLayersBlendedOneOverAnother) {
  if (DisplayPrefix() == "none") GTEST_SKIP() << "no DISPLAY and no xvfb-run";
  const auto& c = GetParam();
  Image foldedImage, layeredImage;
  std::string output;
  ASSERT_TRUE(ShootTwoWays(c.arguments + " --frames " + std::to_string(c.frames) + " --window " + c.window,
                           _folder.Path(), "--layered", foldedImage, layeredImage, output))
      << output;
  size_t beyondRounding = 0, beyondCorners = 0, changed = 0;
  for (size_t pixel = 0; pixel < foldedImage.rgba.size() / 4; ++pixel) {
    int largest = 0;
    for (size_t channel = 0; channel < 3; ++channel) {
      size_t i = pixel * 4 + channel;
      largest = std::max(largest, std::abs(foldedImage.rgba[i] - layeredImage.rgba[i]));
    }
    changed += largest > 0;
    beyondRounding += largest > RoundingTolerance;
    beyondCorners += largest > CornerTolerance;
  }
  size_t pixels = foldedImage.rgba.size() / 4;
  EXPECT_LE(static_cast<double>(beyondRounding), CornerShare * static_cast<double>(pixels))
      << changed << " pixels differ at all";
  EXPECT_LE(beyondCorners, EdgePixels);
}

// The front in play at both orientations, the level fading in under its first hint, the result
// panel's dimmer, a view turning between two faces (the pane seen at a slant, its edges in view),
// the right side, and the Sandbox's camera that fades no face (once its own fade is over: bright
// bursts under a fade saturate where the fade lay over them).
INSTANTIATE_TEST_SUITE_P(Frames, GlassFold,
                         ::testing::Values(GlassFoldCase{"Level1FadingIn", "--level 1 --dt 0.0166667", 20, "540x960"},
                                           GlassFoldCase{"Level1Rolling", Solution(1), 120, "540x960"},
                                           GlassFoldCase{"Level1ResultPanel", Solution(1), 400, "540x960"},
                                           GlassFoldCase{"Level1Landscape", Solution(1), 120, "960x540"},
                                           GlassFoldCase{"Level19Turning", Solution(19), 112, "540x960"},
                                           GlassFoldCase{"Level12RightSide", Solution(12), 300, "960x540"},
                                           GlassFoldCase{"Sandbox", "--scene Scenes/Sandbox --dt 0.0166667", 90,
                                                         "540x960"}),
                         CaseName());

}  // namespace
