// The real binary in a real window: the Sandbox's screenshot at 540 x 960 shows the scene.
// Needs a display: DISPLAY if set, else a virtual one through xvfb-run; skipped without either.
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using window_run::DisplayPrefix;
using window_run::Image;
using window_run::ReadPng;
using window_run::RunCommand;

class SandboxScreenshot : public ProcessFixture {
 protected:
  // Runs the Sandbox in a window of the given size and reads its last frame back.
  Image Shoot(const std::string& window) {
    std::string prefix = DisplayPrefix();
    if (prefix == "none") return {};
    fs::path file = _folder / ("sandbox-" + window + ".png");
    std::string output;
    int status = RunCommand(prefix + QUILLMERE_BINARY + " --scene Scenes/Sandbox --frames 40 --dt 0.0166667 --window " +
                                window + " --prefs " + (_folder / "prefs").string() + " --screenshot " + file.string(),
                            output);
    EXPECT_EQ(status, 0) << output;
    // A machine without a sound card gets one line of ours, not the sound libraries' own.
    EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
    Image image;
    EXPECT_TRUE(ReadPng(file, image)) << "no PNG at " << file << "\n" << output;
    return image;
  }

  TempFolder _folder{"shot"};
};

// Colours rounded to 5 bits a channel, so noise does not count.
size_t DistinctColours(const Image& image) {
  std::set<unsigned> colours;
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    colours.insert((image.rgba[i] >> 3) << 10 | (image.rgba[i + 1] >> 3) << 5 | image.rgba[i + 2] >> 3);
  }
  return colours.size();
}

TEST_F(SandboxScreenshot, PortraitFrameShowsTheSceneAndItsInterface) {
  if (DisplayPrefix() == "none") GTEST_SKIP() << "no DISPLAY and no xvfb-run";
  Image image = Shoot("540x960");
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);
  // A blank or background-only frame has a few dozen gradient steps; the Sandbox has hundreds.
  EXPECT_GT(DistinctColours(image), 300u);
  auto brightness = [&](int x, int y) {
    const unsigned char* p =
        &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
    return p[0] + p[1] + p[2];
  };
  // Pure white exists (labels, the shape gallery) and so does deep night blue.
  bool white = false, night = false;
  for (int y = 0; y < image.height; y += 2) {
    for (int x = 0; x < image.width; x += 2) {
      int b = brightness(x, y);
      white |= b > 740;
      night |= b < 150;
    }
  }
  EXPECT_TRUE(white);
  EXPECT_TRUE(night);
}

TEST_F(SandboxScreenshot, LandscapeWindowGetsALandscapeFrame) {
  if (DisplayPrefix() == "none") GTEST_SKIP() << "no DISPLAY and no xvfb-run";
  Image image = Shoot("960x540");
  ASSERT_EQ(image.width, 960);
  ASSERT_EQ(image.height, 540);
  EXPECT_GT(DistinctColours(image), 300u);
}

}  // namespace
