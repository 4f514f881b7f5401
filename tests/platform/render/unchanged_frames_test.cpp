// A frame that would show what the screen already shows is not drawn: in a real window, two runs
// of one screen that differ only in length present the same number of frames once the screen has
// come to rest, and one more frame for every frame of a screen that moves. Runs that count frames
// without --leave-out-unchanged still present every frame.
#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_run.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using window_run::DisplayPrefix;
using window_run::RunCommand;

struct UnchangedFramesCase {
  const char* name;
  std::string arguments;  // after the binary
  int shorter, longer;    // frames of the two runs
  int presentedBetween;   // frames presented by the longer run beyond the shorter one's
};

void PrintTo(const UnchangedFramesCase& c, std::ostream* out) { *out << c.name; }

const std::string Level1Solution = std::string("--level 1 --replay ") + QUILLMERE_DEFAULT_ASSETS +
                                   "/replays/Level1.json --dt 0.0166667 --leave-out-unchanged";

class UnchangedFrames : public ProcessFixture, public ::testing::WithParamInterface<UnchangedFramesCase> {
 protected:
  // Frames presented by a run of `frames` frames (the --stats line's count), or -1.
  long Presented(const std::string& arguments, int frames, const std::string& prefs) {
    std::string output;
    int status =
        RunCommand(DisplayPrefix() + QUILLMERE_BINARY + " " + arguments + " --frames " + std::to_string(frames) +
                       " --stats --window 540x960 --prefs " + (_folder / prefs).string(),
                   output);
    std::smatch match;
    if (status != 0 || !std::regex_search(output, match, std::regex("frames_presented=([0-9]+)"))) {
      ADD_FAILURE() << output;
      return -1;
    }
    return std::stol(match[1]);
  }

  TempFolder _folder{"unchanged"};
};

TEST_P(UnchangedFrames, PresentsOnlyFramesThatShowSomethingNew) {
  if (DisplayPrefix() == "none") GTEST_SKIP() << "no DISPLAY and no xvfb-run";
  const auto& c = GetParam();
  long shorter = Presented(c.arguments, c.shorter, "shorter");
  long longer = Presented(c.arguments, c.longer, "longer");
  ASSERT_GE(shorter, 1);
  EXPECT_EQ(longer - shorter, c.presentedBetween) << shorter << " and " << longer << " frames presented";
}

// The main menu settles within its first second (the banner's house message comes in on the way);
// Level 1's ball rolls on behind the result panel until about frame 720, after which the panel
// rests; while the ball rolls every frame is new; a counted run that keeps every frame.
INSTANTIATE_TEST_SUITE_P(
    Screens, UnchangedFrames,
    ::testing::Values(UnchangedFramesCase{"MainMenuAtRest",
                                          "--scene Scenes/MainMenu --dt 0.0166667 --leave-out-unchanged", 120, 240, 0},
                      UnchangedFramesCase{"ResultPanelAtRest", Level1Solution, 900, 960, 0},
                      UnchangedFramesCase{"BallRolling", Level1Solution, 100, 130, 30},
                      UnchangedFramesCase{"CountedRunKeepsEveryFrame", "--scene Scenes/MainMenu --dt 0.0166667", 120,
                                          240, 120}),
    CaseName());

}  // namespace
