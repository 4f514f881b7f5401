// The goal reads as the goal: in every level's start view, drawn in a real window, the goal box
// on the face the camera frames shows gold, whichever of its bars the level hides to let the
// ball in. A box with both bars hidden used to leave only its pale glow.
#include "actors/goal_behaviour.h"
#include "core/scene_names.h"
#include "tests/support/level_fixture.h"
#include "tests/support/start_view.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_run.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr start_view::Window PhoneWindow = start_view::Windows[0];
// Window pixels of the frame's gold the goal must show at 540 x 960 (one corner of it is about
// 60); its glow alone shows none.
constexpr int GoldPixelsAtLeast = 120;

// Every level built so far, by number.
std::vector<int> BuiltLevels() {
  std::vector<int> levels;
  for (int level = 1; level <= 48; ++level) {
    fs::path file = fs::path(QUILLMERE_DEFAULT_ASSETS) / "scenes/Levels" / ("Level" + std::to_string(level) + ".json");
    if (fs::exists(file)) levels.push_back(level);
  }
  return levels;
}

bool Gold(const unsigned char* rgba) { return rgba[0] >= 200 && rgba[1] >= 140 && rgba[2] <= 130; }

class GoalLook : public LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(GoalLook, TheGoalOnTheFramedFaceShowsGold) {
  if (window_run::DisplayPrefix() == "none") GTEST_SKIP() << "no DISPLAY and no xvfb-run";
  const std::string level = std::to_string(GetParam());
  LoadNamed(SceneNames::Level(GetParam()));
  Frames(start_view::Frames);
  auto* goal = CurrentScene().FindFirst<GoalBehaviour>();
  auto* camera = CurrentScene().FindFirst<engine::Camera>();
  ASSERT_TRUE(goal && camera);
  engine::Vec2 canvas = start_view::CanvasOf(PhoneWindow);
  auto onCanvas = start_view::OnCanvas(goal->Object(), *camera, canvas);
  if (!onCanvas) GTEST_SKIP() << "the goal lies on another side than the start view's";

  TempFolder folder("goal-look");
  fs::path shot = folder / "start.png";
  std::string output;
  ASSERT_EQ(window_run::RunCommand(window_run::DisplayPrefix() + QUILLMERE_BINARY + " --level " + level + " --frames " +
                                       std::to_string(start_view::Frames) +
                                       " --dt 0.0166667 --ads off --window 540x960 --prefs " +
                                       (folder / "prefs").string() + " --screenshot " + shot.string(),
                                   output),
            0)
      << output;
  window_run::Image image;
  ASSERT_TRUE(window_run::ReadPng(shot, image)) << output;

  // The canvas is the window at half its reference size; window rows run from the top.
  float scale = PhoneWindow.pixels.y / canvas.y;
  int x0 = std::max(0, static_cast<int>(onCanvas->Min.x * scale));
  int x1 = std::min(image.width - 1, static_cast<int>(onCanvas->Max.x * scale));
  int y0 = std::max(0, static_cast<int>(PhoneWindow.pixels.y - onCanvas->Max.y * scale));
  int y1 = std::min(image.height - 1, static_cast<int>(PhoneWindow.pixels.y - onCanvas->Min.y * scale));
  int gold = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) gold += Gold(&image.rgba[(static_cast<size_t>(y) * image.width + x) * 4]);
  }
  EXPECT_GE(gold, GoldPixelsAtLeast) << "Level " << level << ": the goal at window pixels " << x0 << ".." << x1 << " x "
                                     << y0 << ".." << y1 << " shows " << gold << " gold pixels";
}

INSTANTIATE_TEST_SUITE_P(Levels, GoalLook, ::testing::ValuesIn(BuiltLevels()),
                         [](const ::testing::TestParamInfo<int>& row) { return "Level" + std::to_string(row.param); });

}  // namespace
