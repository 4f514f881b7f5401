// The framed face's glass pane is shaded into what lies behind it instead of blended over the
// frame: in a real window, such a frame must be the frame with the pane as its own layer
// (--glass-layer) up to rounding, which the fold does in floating point where the blend stored
// each layer in 8 bits, and a few pixels along the pane's edges, whose 0.04-unit sides the fold
// leaves out.
#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using window_run::DisplayPrefix;
using window_run::Image;
using window_run::ReadPng;
using window_run::RunCommand;

// Of 255 a channel.
constexpr int RoundingTolerance = 4;
// Pixels an image allowed beyond it: the pane's edges.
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
  int ShootBothWays(const fs::path& folded, const fs::path& layered, std::string& output) {
    const auto& c = GetParam();
    auto run = [&](const fs::path& file, const std::string& prefs, const std::string& extra) {
      return DisplayPrefix() + QUILLMERE_BINARY + " " + c.arguments + " --frames " + std::to_string(c.frames) +
             " --ads off --window " + c.window + " --prefs " + (_folder / prefs).string() + " --screenshot " +
             file.string() + extra;
    };
    return RunCommand(
        "(" + run(folded, "folded", "") + ") & (" + run(layered, "layered", " --glass-layer") + "); wait $!", output);
  }

  TempFolder _folder{"glass"};
};

TEST_P(GlassFold, FrameIsThePaneBlendedOverIt) {
  if (DisplayPrefix() == "none") GTEST_SKIP() << "no DISPLAY and no xvfb-run";
  fs::path folded = _folder / "folded.png", layered = _folder / "layered.png";
  std::string output;
  ASSERT_EQ(ShootBothWays(folded, layered, output), 0) << output;
  Image foldedImage, layeredImage;
  ASSERT_TRUE(ReadPng(folded, foldedImage)) << output;
  ASSERT_TRUE(ReadPng(layered, layeredImage)) << output;
  ASSERT_EQ(foldedImage.rgba.size(), layeredImage.rgba.size());
  size_t beyond = 0, changed = 0;
  for (size_t pixel = 0; pixel < foldedImage.rgba.size() / 4; ++pixel) {
    int largest = 0;
    for (size_t channel = 0; channel < 3; ++channel) {
      size_t i = pixel * 4 + channel;
      largest = std::max(largest, std::abs(foldedImage.rgba[i] - layeredImage.rgba[i]));
    }
    changed += largest > 0;
    beyond += largest > RoundingTolerance;
  }
  EXPECT_LE(beyond, EdgePixels) << changed << " pixels differ at all";
}

// The front in play at both orientations, a view turning between two faces (the pane seen at a
// slant, its edges in view), the right side, and the Sandbox's camera that fades no face.
INSTANTIATE_TEST_SUITE_P(
    Frames, GlassFold,
    ::testing::Values(GlassFoldCase{"Level1Rolling", Solution(1), 120, "540x960"},
                      GlassFoldCase{"Level1Landscape", Solution(1), 120, "960x540"},
                      GlassFoldCase{"Level19Turning", Solution(19), 112, "540x960"},
                      GlassFoldCase{"Level12RightSide", Solution(12), 300, "960x540"},
                      GlassFoldCase{"Sandbox", "--scene Scenes/Sandbox --dt 0.0166667", 20, "540x960"}),
    CaseName());

}  // namespace
