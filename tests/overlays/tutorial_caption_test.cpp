// The hints' caption never hides what a start view has to show: in every level and mechanism
// scene that carries the HUD, at a phone's portrait window and at a landscape one, the caption's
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
#include "overlays/tutorial_behaviour.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/view_setup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"
#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"
#include "tests/support/scene_document.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

// The frames the contact sheet waits for: the level has started, the hint is up.
constexpr int StartViewFrames = 20;

struct Window {
  const char* name;
  Vec2 pixels;
};
constexpr Window Windows[] = {{"540x960", {540.0f, 960.0f}}, {"960x540", {960.0f, 540.0f}}};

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

bool Overlap(const Rect& a, const Rect& b) {
  return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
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

  // Where the object's shown meshes (its own and its children's) lie on the canvas, drawn by the
  // camera at that aspect; none when all of them belong to another face of the cube.
  static std::optional<Rect> OnCanvas(engine::SceneObject& object, const engine::ViewSetup& view, float fitDistance,
                                      Vec2 canvas) {
    Rect bounds{Vec2(std::numeric_limits<float>::max()), Vec2(std::numeric_limits<float>::lowest())};
    bool any = false;
    std::vector<engine::SceneObject*> pending{&object};
    while (!pending.empty()) {
      engine::SceneObject* piece = pending.back();
      pending.pop_back();
      if (!piece->ActiveInHierarchy()) continue;
      for (const auto& child : piece->Children()) pending.push_back(child.get());
      auto* renderer = piece->GetComponent<engine::MeshRenderer>();
      if (!renderer || !renderer->Visible) continue;
      engine::Mat4 toWorld = piece->GetTransform().LocalToWorld();
      if (view.IsOffTheFramedFace(Vec3(toWorld[3]), fitDistance)) continue;
      for (int corner = 0; corner < 8; ++corner) {
        engine::Vec4 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f,
                           1.0f);
        engine::Vec4 clip = view.Projection * view.View * toWorld * local;
        Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
        Vec2 point((ndc.x + 1.0f) * 0.5f * canvas.x, (ndc.y + 1.0f) * 0.5f * canvas.y);
        bounds.Min = glm::min(bounds.Min, point);
        bounds.Max = glm::max(bounds.Max, point);
        any = true;
      }
    }
    if (!any) return std::nullopt;
    return bounds;
  }
};

TEST_P(TutorialCaption, CoversNothingThePlayerMustSee) {
  LoadNamed(GetParam().scene);
  auto* tutorial = CurrentScene().FindFirst<TutorialBehaviour>(true);
  if (!tutorial) GTEST_SKIP() << "no hints in this scene";
  Frames(StartViewFrames);
  ASSERT_TRUE(tutorial->Object().ActiveInHierarchy()) << "the launch hint shows in the start view";
  auto* camera = CurrentScene().FindFirst<engine::Camera>();
  ASSERT_NE(camera, nullptr);

  for (const Window& window : Windows) {
    Vec2 canvas = engine::CanvasMetrics::ForWindow(window.pixels).CanvasSize;
    engine::ViewSetup view = engine::ViewSetup::For(camera, canvas.x / canvas.y);
    Rect caption = engine::FrameOf(tutorial->CaptionPanel->Object(), canvas).CanvasRect();
    CurrentScene().ForEachObject(
        [&](engine::SceneObject& object) {
          if (!MustShow(object)) return;
          std::optional<Rect> shown = OnCanvas(object, view, camera->FitDistance, canvas);
          EXPECT_FALSE(shown && Overlap(caption, *shown))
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
    nlohmann::json scene = SceneDocument("Scenes/Levels/Level2").Json();
    for (auto& object : scene["objects"]) {
      if (object.value("name", "") != "HudCanvas" || band.empty()) continue;
      object["children"] = {{{"name", "Tutorial"}, {"components", {{"TutorialBehaviour", {{"CaptionBand", band}}}}}}};
    }
    Load(scene, "Scenes/Levels/Level2");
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

}  // namespace
