// The sky and the UI are kept between frames and only what changed is shaded again: in a real
// window, a frame built that way must be to the pixel the frame that shades both whole every
// frame (--full-redraw), through a level's play, its result panel and a menu.
#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using window_run::DisplayPrefix;
using window_run::Image;
using window_run::ReadPng;
using window_run::RunCommand;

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
  // Both runs side by side, each on a virtual screen of its own; the exit status of the pair.
  int ShootBothWays(const fs::path& kept, const fs::path& whole, std::string& output) {
    const auto& c = GetParam();
    auto run = [&](const fs::path& file, const std::string& prefs, const std::string& extra) {
      return DisplayPrefix() + QUILLMERE_BINARY + " " + c.arguments + " --frames " + std::to_string(c.frames) +
             " --ads off --window 540x960 --prefs " + (_folder / prefs).string() + " --screenshot " + file.string() +
             extra;
    };
    return RunCommand("(" + run(kept, "kept", "") + ") & (" + run(whole, "whole", " --full-redraw") + "); wait $!",
                      output);
  }

  TempFolder _folder{"kept"};
};

TEST_P(KeptLayers, FrameIsThePixelsOfAWholeRedraw) {
  if (DisplayPrefix() == "none") GTEST_SKIP() << "no DISPLAY and no xvfb-run";
  fs::path kept = _folder / "kept.png", whole = _folder / "whole.png";
  std::string output;
  ASSERT_EQ(ShootBothWays(kept, whole, output), 0) << output;
  Image keptImage, wholeImage;
  ASSERT_TRUE(ReadPng(kept, keptImage)) << output;
  ASSERT_TRUE(ReadPng(whole, wholeImage)) << output;
  ASSERT_EQ(keptImage.rgba.size(), wholeImage.rgba.size());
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
