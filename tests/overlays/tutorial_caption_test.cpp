// The hints' caption never hides what a start view has to show: in every level and mechanism
// scene that carries the HUD, at two phones' portrait windows and a landscape one, the caption's
// panel overlaps no goal, death zone, portal, button, door or mover on the face the camera
// frames, and a level moves it by naming another band.

#include "actors/button_behaviour.h"
#include "actors/die_sensor_behaviour.h"
#include "actors/door_behaviour.h"
#include "actors/goal_behaviour.h"
#include "actors/kinematic_behaviour.h"
#include "actors/portal_blue_behaviour.h"
#include "actors/portal_orange_behavior.h"
#include "actors/rectangle_kinematic_behaviour.h"
#include "actors/rotate_back_forth_behaviour.h"
#include "actors/rotate_tumbler_behaviour.h"
#include "core/scene_names.h"
#include "overlays/tutorial_behaviour.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"
#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"
#include "tests/support/scene_document.h"
#include "tests/support/start_view.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Rect;

struct CaptionScene {
  std::string name;
  std::string scene;
};
void PrintTo(const CaptionScene& c, std::ostream* os) { *os << c.name; }

// Every scene under assets/scenes/Levels and assets/scenes/Tests, by scene name.
std::vector<CaptionScene> ScenesWithAHud() {
  std::vector<CaptionScene> scenes;
  for (const char* folder : {"Levels", "Tests"}) {
    std::filesystem::path root = std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "scenes" / folder;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
      if (entry.path().extension() != ".json") continue;
      std::string stem = entry.path().stem().string();
      scenes.push_back({stem, std::string("Scenes/") + folder + "/" + stem});
    }
  }
  std::sort(scenes.begin(), scenes.end(), [](const auto& a, const auto& b) { return a.scene < b.scene; });
  return scenes;
}

class TutorialCaption : public LevelFixture, public ::testing::WithParamInterface<CaptionScene> {
 protected:
  // What a player must see: the goal, death zones and every mechanism.
  static bool MustShow(engine::SceneObject& object) {
    return object.GetComponent<GoalBehaviour>() || object.GetComponent<DieSensorBehaviour>() ||
           object.GetComponent<PortalOrangeBehavior>() || object.GetComponent<PortalBlueBehaviour>() ||
           object.GetComponent<ButtonBehaviour>() || object.GetComponent<DoorBehaviour>() ||
           object.GetComponent<KinematicBehaviour>() || object.GetComponent<RectangleKinematicBehaviour>() ||
           object.GetComponent<RotateBackForthBehaviour>() || object.GetComponent<RotateTumblerBehaviour>();
  }
};

TEST_P(TutorialCaption, CoversNothingThePlayerMustSee) {
  LoadNamed(GetParam().scene);
  auto* tutorial = CurrentScene().FindFirst<TutorialBehaviour>(true);
  if (!tutorial) GTEST_SKIP() << "no hints in this scene";
  Frames(start_view::Frames);
  ASSERT_TRUE(tutorial->Object().ActiveInHierarchy()) << "the launch hint shows in the start view";
  auto* camera = CurrentScene().FindFirst<engine::Camera>();
  ASSERT_NE(camera, nullptr);

  for (const auto& window : start_view::Windows) {
    engine::Vec2 canvas = start_view::CanvasOf(window);
    Rect caption = engine::FrameOf(tutorial->CaptionPanel->Object(), canvas).CanvasRect();
    CurrentScene().ForEachObject(
        [&](engine::SceneObject& object) {
          if (!MustShow(object)) return;
          std::optional<Rect> shown = start_view::OnCanvas(object, *camera, canvas);
          EXPECT_FALSE(shown && start_view::Overlap(caption, *shown))
              << window.name << ": the caption covers " << object.Name() << "; give the level's HudCanvas "
              << "a Tutorial child with another TutorialBehaviour CaptionBand";
        },
        false);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, TutorialCaption, ::testing::ValuesIn(ScenesWithAHud()), CaseName());

// The band a level names places the caption there, for the launch hint and the tap hint alike,
// and a level that names none keeps it in the middle.
class CaptionBandChoice : public LevelFixture {
 protected:
  float CaptionHeightIn(const std::string& band) {
    nlohmann::json scene = SceneDocument(SceneNames::Level(2)).Json();
    for (auto& object : scene["objects"]) {
      if (object.value("name", "") != "HudCanvas" || band.empty()) continue;
      object["children"] = {{{"name", "Tutorial"}, {"components", {{"TutorialBehaviour", {{"CaptionBand", band}}}}}}};
    }
    Load(scene, SceneNames::Level(2));
    Frames(2);
    auto& tutorial = *CurrentScene().FindFirst<TutorialBehaviour>(true);
    float launch = tutorial.CaptionPanel->AnchoredPosition.y;
    tutorial.StartTutorial(TutorialType::TapInvertGravity);
    EXPECT_EQ(tutorial.CaptionPanel->AnchoredPosition.y, launch) << "the tap hint keeps the band";
    return launch;
  }
};

TEST_F(CaptionBandChoice, TheNamedBandPlacesTheCaptionAndNoneKeepsTheMiddle) {
  float middle = CaptionHeightIn("");
  EXPECT_EQ(middle, CaptionHeightIn("Middle"));
  EXPECT_GT(CaptionHeightIn("Top"), middle + 500.0f);
  EXPECT_LT(CaptionHeightIn("Bottom"), middle - 400.0f);
}

// Nor does it run under the HUD: its corner panels, where they stand and where they step down to
// while the banner is up after a death, and the reset button, in every band.
TEST_F(CaptionBandChoice, EveryBandClearsTheHudPanelsAndTheResetButton) {
  LoadNamed(SceneNames::Level(1));
  Frames(2);
  auto& tutorial = *CurrentScene().FindFirst<TutorialBehaviour>(true);
  auto& hud = Hud();
  for (auto band : {CaptionBand::Middle, CaptionBand::Top, CaptionBand::Bottom}) {
    tutorial.CaptionBand = band;
    tutorial.StartTutorial(TutorialType::SwipeRightStart);
    for (const auto& window : start_view::Windows) {
      engine::Vec2 canvas = start_view::CanvasOf(window);
      Rect caption = engine::FrameOf(tutorial.CaptionPanel->Object(), canvas).CanvasRect();
      for (float lowered : {0.0f, CanvasBehaviour::BannerBandPixels}) {
        for (engine::RectTransform* panel : hud.TopPanels) {
          Rect shown = engine::FrameOf(panel->Object(), canvas).CanvasRect();
          shown.Min.y -= lowered;
          shown.Max.y -= lowered;
          EXPECT_FALSE(start_view::Overlap(caption, shown))
              << CaptionBandNames.begin()[static_cast<int>(band)] << " at " << window.name << ": "
              << panel->Object().Name() << (lowered > 0.0f ? " below the banner" : "");
        }
      }
      Rect reset = engine::FrameOf(hud.ResetButton->Object(), canvas).CanvasRect();
      EXPECT_FALSE(start_view::Overlap(caption, reset))
          << CaptionBandNames.begin()[static_cast<int>(band)] << " at " << window.name << ": the reset button";
    }
  }
}

}  // namespace
