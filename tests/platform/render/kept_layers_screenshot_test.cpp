// The sky and the UI are kept between frames and only what changed is shaded again: in a real
// window, a frame built that way must be to the pixel the frame that shades both whole every
// frame (--full-redraw), through a level's play, its result panel and a menu.
#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using window_run::DisplayPrefix;
using window_run::Image;
using window_run::ShootTwoWays;

struct KeptLayersCase {
  const char* name;
  std::string arguments;  // after the binary
  int frames;
};

void PrintTo(const KeptLayersCase& c, std::ostream* out) { *out << c.name; }

const std::string Level1Solution =
    std::string("--level 1 --replay ") + QUILLMERE_DEFAULT_ASSETS + "/replays/Level1.json --dt 0.0166667";

class KeptLayers : public ProcessFixture, public ::testing::WithParamInterface<KeptLayersCase> {
 protected:
  TempFolder _folder{"kept"};
};

TEST_P(KeptLayers, FrameIsThePixelsOfAWholeRedraw) {
  if (DisplayPrefix() == "none") GTEST_SKIP() << "no DISPLAY and no xvfb-run";
  const auto& c = GetParam();
  Image keptImage, wholeImage;
  std::string output;
  ASSERT_TRUE(ShootTwoWays(c.arguments + " --frames " + std::to_string(c.frames) + " --window 540x960", _folder.Path(),
                           "--full-redraw", keptImage, wholeImage, output))
      << output;
  size_t differing = 0, first = keptImage.rgba.size();
  for (size_t i = 0; i < keptImage.rgba.size(); ++i) {
    if (keptImage.rgba[i] == wholeImage.rgba[i]) continue;
    ++differing;
    first = std::min(first, i);
  }
  EXPECT_EQ(differing, 0u) << "first at pixel " << first / 4 % 540 << ", " << first / 4 / 540 << " from the top";
}

// Play with the HUD still, the result panel coming in (its stars and score counting up), the
// panel at rest, and a menu of many buttons and labels.
INSTANTIATE_TEST_SUITE_P(Frames, KeptLayers,
                         ::testing::Values(KeptLayersCase{"Level1Rolling", Level1Solution, 150},
                                           KeptLayersCase{"Level1PanelComingIn", Level1Solution, 290},
                                           KeptLayersCase{"Level1PanelAtRest", Level1Solution, 400},
                                           KeptLayersCase{"MainMenu", "--scene Scenes/MainMenu --dt 0.0166667", 90}),
                         CaseName());

}  // namespace
