// The engine as the scene layer sees it: the frame context a scene is built with, the physics world
// each scene is handed, and EngineOf, the game's way back to the engine.
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/frame_context.h"
#include "platform/scene/scene.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/probe.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

using nlohmann::json;

namespace {

// A loop that is not an Engine, as a tool might run a scene with: one frame, nothing else.
class ToolFrame final : public engine::FrameContext {
 public:
  long FrameCount() const override { return 1; }
  float DeltaTime() const override { return 0.02f; }
  float FixedDeltaTime() const override { return 0.02f; }
  engine::TimeSpan HandTime() const override { return {}; }
  double GameSpeed() const override { return 1.0; }
  const engine::CanvasMetrics& Canvas() const override { return _canvas; }
  engine::Input& GetInput() override { return _input; }
  bool SoundOn() const override { return false; }
  engine::Backend* GetBackend() const override { return nullptr; }
  engine::Scene* CurrentScene() const override { return nullptr; }

 private:
  engine::CanvasMetrics _canvas = engine::CanvasMetrics::Reference();
  engine::Input _input;
};

class EngineOfScene : public EngineFixture {};

TEST_F(EngineOfScene, GivesTheEngineRunningTheComponentsScene) {
  Load({{"objects", {{{"name", "Ball"}, {"components", {{"RigidBody", json::object()}}}}}}});
  EXPECT_EQ(&engine::EngineOf(Get<engine::RigidBody>("Ball")), &Engine());
  EXPECT_EQ(&engine::EngineOf(CurrentScene()), &Engine());
}

TEST_F(EngineOfScene, RefusesASceneRunByAnotherLoop) {
  ToolFrame frame;
  engine::Scene scene(frame, "Scenes/Tests/Tool");
  engine::SceneObject& object = scene.CreateObject("Probe");
  auto* component = object.AddComponent<Probe>();
  EXPECT_THROW(engine::EngineOf(*component), std::logic_error);
  EXPECT_THROW(engine::EngineOf(scene), std::logic_error);
}

class SceneWorlds : public EngineFixture {
 protected:
  // A free-falling ball; `persistent` keeps it through the next scene change.
  void LoadBallScene(bool persistent) {
    Load({{"objects",
           {{{"name", "Ball"},
             {"position", {0.0, 10.0, 0.0}},
             {"components", {{"SphereCollider", json::object()}, {"RigidBody", {{"Drag", 0.0}}}}}}}}});
    if (persistent) Object("Ball").MarkPersistent();
  }
  json EmptyScene() { return {{"objects", json::array()}}; }
};

// A body carried over must leave the old world before it goes and join the new one as it
// arrives: it falls under the new scene's steps.
TEST_F(SceneWorlds, APersistentBodyFallsInTheNextScenesWorld) {
  LoadBallScene(true);
  Steps(10);
  Load(EmptyScene());
  auto* carried = CurrentScene().Find("Ball");
  ASSERT_NE(carried, nullptr);
  auto& body = *carried->GetComponent<engine::RigidBody>();
  float arrivedAt = body.Position().y;
  Steps(10);
  EXPECT_LT(body.Position().y, arrivedAt);
  EXPECT_LT(body.Velocity().y, 0.0f);
}

}  // namespace
