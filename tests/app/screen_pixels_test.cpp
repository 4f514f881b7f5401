// The few looks a layout check cannot see, read back from frames of the real game in a real
// window: a landscape level shows its cube whole, floor to ceiling, and the result panel's
// score-posted strip shows while risen and nowhere once back behind the card.
#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using window_run::DisplayPrefix;
using window_run::Image;
using window_run::ReadPng;
using window_run::RunCommand;

// The main menu's way into Level 1 (play, the first stage, its first level) and the reference
// launch once there, signed in by the menu on the way: the result is posted.
constexpr const char* MenuIntoLevelOne = R"({"events": [
  {"frame": 40, "click": "PlayButton"}, {"frame": 100, "click": "StageButton1"},
  {"frame": 160, "click": "LevelButton1"},
  {"frame": 260, "swipe": {"from": [300, 700], "to": [700, 700], "frames": 10}}]})";

class ScreenPixels : public ProcessFixture {
 protected:
  // The game's last frame after each of `frames` frames of `arguments` in a `window` window, the
  // runs side by side, each on a virtual screen and with preferences of its own.
  std::vector<Image> Shoot(const std::string& arguments, const std::string& window, std::vector<int> frames) {
    std::vector<fs::path> shots;
    std::string command;
    for (int count : frames) {
      int n = static_cast<int>(shots.size());
      shots.push_back(_folder / ("shot" + std::to_string(n) + ".png"));
      if (!command.empty()) command += " & ";
      command += "(" + DisplayPrefix() + QUILLMERE_BINARY + " " + arguments + " --window " + window + " --frames " +
                 std::to_string(count) + " --dt 0.0166667 --ads off --prefs " +
                 (_folder / ("prefs" + std::to_string(n))).string() + " --screenshot " + shots.back().string() + ")";
    }
    std::string output;
    EXPECT_EQ(RunCommand(command + "; wait", output), 0) << output;
    std::vector<Image> images(shots.size());
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_TRUE(ReadPng(shots[i], images[i])) << output;
    return images;
  }
  fs::path WriteMenuIntoLevelOne() {
    fs::path replay = _folder / "menu-into-level-1.json";
    std::ofstream(replay) << MenuIntoLevelOne;
    return replay;
  }
  static const unsigned char* Pixel(const Image& image, int x, int y) {
    return &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  }
  // Pixels of the score-posted strip's green (#1f7a4a), told from the night blues and the gold.
  static int StripGreenPixels(const Image& image) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const unsigned char* p = Pixel(image, x, y);
        count += p[1] > p[0] + 50 && p[1] > p[2] + 20;
      }
    }
    return count;
  }

  TempFolder _folder{"pixels"};
};

// The frame's bars are light steel (#c9d6ea) and the night behind them dark: the top and bottom
// rows of the window's middle (the HUD keeps to the corners) show no bar.
TEST_F(ScreenPixels, ALandscapeLevelShowsItsCubeWholeFloorToCeiling) {
  if (DisplayPrefix() == "none") GTEST_SKIP() << "no DISPLAY and no xvfb-run";
  Image image = Shoot("--level 5", "960x540", {20})[0];
  ASSERT_EQ(image.width, 960);
  int lightAtTheEdges = 0, lightInside = 0;
  for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
    for (int y : {0, 1, 2, image.height - 3, image.height - 2, image.height - 1}) {
      lightAtTheEdges += Pixel(image, x, y)[0] > 150;
    }
    lightInside += Pixel(image, x, image.height / 2)[0] > 150;
  }
  EXPECT_EQ(lightAtTheEdges, 0) << "the cube's frame runs off the window's top or bottom";
  EXPECT_GT(lightInside, 0) << "no cube in the middle of the window";
}

TEST_F(ScreenPixels, TheScorePostedStripShowsRisenAndNothingOfItOnceBackBehindTheCard) {
  if (DisplayPrefix() == "none") GTEST_SKIP() << "no DISPLAY and no xvfb-run";
  std::string arguments = "--replay " + WriteMenuIntoLevelOne().string() + " --first-drag-spent";
  // The goal at frame 569; the strip rises for a second, waits for one and falls for one.
  std::vector<Image> shots = Shoot(arguments, "540x960", {640, 800});
  const Image& risen = shots[0];
  const Image& atRest = shots[1];
  ASSERT_EQ(risen.width, 540);
  ASSERT_EQ(atRest.width, 540);
  EXPECT_GT(StripGreenPixels(risen), 5000) << "the risen strip is not in view";
  EXPECT_EQ(StripGreenPixels(atRest), 0) << "the strip peeks out from behind the card";
}

}  // namespace
