#include "menus/scene_loader_behaviour.h"

#include "core/scene_names.h"
#include "platform/render/animator.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "tests/support/level_ui_fixture.h"

#include <cmath>

using nlohmann::json;

namespace {

// Records the first frame whose frame tick sees the fade image fully opaque. Placed after the
// animator, so it sees the alpha of the frame's animation step; the record outlives the scene.
class OpaqueWatch : public engine::Component {
 public:
  engine::Image* Watched = nullptr;
  static inline long FirstOpaqueFrame = -1;
  void Reflect(engine::FieldBinder& f) override { f.Field("Watched", Watched); }
  void FrameTick() override {
    if (FirstOpaqueFrame < 0 && Watched->GetColor().a == 1.0f) FirstOpaqueFrame = engine::EngineOf(*this).FrameCount();
  }
};

class SceneLoaderBehaviourTest : public LevelUiFixture {
 protected:
  SceneLoaderBehaviourTest() {
    Engine().Registry().Register<OpaqueWatch>();
    OpaqueWatch::FirstOpaqueFrame = -1;
  }

  // A screen with the loader; `fadeSeconds` 0 gives an animator without a target, whose fade
  // never makes the image opaque.
  SceneLoaderBehaviour& LoadScreen(float fadeSeconds) {
    json animator = {{"Duration", fadeSeconds}};
    if (fadeSeconds > 0) animator["Target"] = "Fade";
    Load({{"objects",
           {{{"name", "Screen"},
             {"components",
              {{"SceneLoaderBehaviour",
                {{"FadeImage", "Fade"}, {"LoadingImage", "Loading"}, {"FadeAnimator", "Fade"}}}}}},
            {{"name", "Fade"},
             {"components", {{"Image", {{"Color", "#00000000"}}}, {"Animator", animator}}},
             {"children", {{{"name", "Watch"}, {"components", {{"OpaqueWatch", {{"Watched", "Fade"}}}}}}}}},
            {{"name", "Loading"}, {"active", false}, {"components", {{"Image", json::object()}}}}}}},
         "Scenes/Tests/LevelUi");
    Frames(1);
    return Get<SceneLoaderBehaviour>("Screen");
  }

  // The loading image's turn about its z axis, degrees in (-180, 180].
  float LoadingTurn() {
    float z = Object("Loading").GetTransform().LocalEulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
  }
};

TEST_F(SceneLoaderBehaviourTest, TheLoadingImageTurnsMinus90DegreesIn0Point9Seconds) {
  auto& loader = LoadScreen(0.0f);
  loader.LoadScene("Scenes/Sandbox");
  EXPECT_TRUE(Object("Loading").ActiveSelf());
  struct Sample {
    int frames;
    float degrees;
  };
  int run = 0;
  for (auto sample : std::vector<Sample>{{6, -10.0f}, {54, -90.0f}, {90, -150.0f}}) {
    Frames(sample.frames - run);
    run = sample.frames;
    EXPECT_NEAR(LoadingTurn(), sample.degrees, 0.01f) << "after " << sample.frames << " frames";
  }
  EXPECT_EQ(CurrentScene().Name(), "Scenes/Tests/LevelUi");  // the fade never finished
}

TEST_F(SceneLoaderBehaviourTest, AHiddenLoadingImageStaysStill) {
  LoadScreen(0.0f);
  Frames(30);
  EXPECT_EQ(Object("Loading").GetTransform().LocalEulerAngles(), engine::Vec3(0.0f));
  Object("Loading").SetActive(true);
  Object("Loading").GetComponent<engine::Image>()->SetEnabled(false);
  Frames(30);
  EXPECT_EQ(Object("Loading").GetTransform().LocalEulerAngles(), engine::Vec3(0.0f));
}

TEST_F(SceneLoaderBehaviourTest, TheSceneIsRequestedInTheFirstFrameTheFadeIsOpaque) {
  auto& loader = LoadScreen(0.25f);
  long requestedInFrame = Engine().FrameCount() + 1;
  loader.LoadScene("Scenes/Sandbox");
  for (int i = 0; i < 60 && CurrentScene().Name() != "Scenes/Sandbox"; ++i) {
    EXPECT_LT(Object("Fade").GetComponent<engine::Image>()->GetColor().a, 1.0f);
    Frames(1);
  }
  auto scenes = TraceLines("scene");
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.back()["name"], "Scenes/Sandbox");
  ASSERT_GT(OpaqueWatch::FirstOpaqueFrame, 0);
  EXPECT_EQ(scenes.back()["frame"].get<long>(), OpaqueWatch::FirstOpaqueFrame);
  // 0.25 s of fade at 60 frames a second: opaque in about the 15th frame after the request.
  EXPECT_NEAR(OpaqueWatch::FirstOpaqueFrame - requestedInFrame + 1, 15, 1);
}

TEST_F(SceneLoaderBehaviourTest, AnUnknownSceneIsLoggedAndTheScreenStays) {
  auto& loader = LoadScreen(0.1f);
  loader.LoadScene("Scenes/NoSuchScene");
  Frames(30);
  EXPECT_EQ(CurrentScene().Name(), "Scenes/Tests/LevelUi");
  EXPECT_EQ(loader.RunningRoutineCount(), 0u);
  // The screen comes back instead of staying opaque.
  EXPECT_FALSE(Object("Loading").ActiveSelf());
  EXPECT_EQ(Object("Fade").GetComponent<engine::Image>()->GetColor().a, 0.0f);
  bool logged = false;
  for (const auto& line : TraceLines("log")) {
    logged |= line.dump().find("Scenes/NoSuchScene") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

TEST_F(SceneLoaderBehaviourTest, EachRequestRunsItsOwnFadeAndLoad) {
  auto& loader = LoadScreen(0.1f);
  loader.LoadScene("Scenes/NoSuchScene");
  loader.StartRoutine(loader.FadeAndLoadScene("Scenes/Sandbox"));
  EXPECT_EQ(loader.RunningRoutineCount(), 2u);
  Frames(30);
  EXPECT_EQ(CurrentScene().Name(), "Scenes/Sandbox");  // the last good load of the frame stays
}

}  // namespace

namespace {

// Every menu screen opens opaque and fades in; leaving it fades out again.
class FreshSceneFadeTest : public LevelUiFixture {};

TEST_F(FreshSceneFadeTest, AMenuScreenFadesInFromOpaque) {
  for (const char* scene : {SceneNames::MainMenu, SceneNames::StageSelect, SceneNames::LevelSelect}) {
    LoadNamed(scene);
    auto& fade = *Object("FadeImage").GetComponent<engine::Image>();
    EXPECT_EQ(fade.GetColor().a, 1.0f) << scene;
    Frames(10);
    EXPECT_GT(fade.GetColor().a, 0.0f) << scene;
    EXPECT_LT(fade.GetColor().a, 1.0f) << scene;
    Frames(20);
    EXPECT_EQ(fade.GetColor().a, 0.0f) << scene;
    EXPECT_FALSE(Object("LoadingImage").ActiveSelf()) << scene;
  }
}

}  // namespace
