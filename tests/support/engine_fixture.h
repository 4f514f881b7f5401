#pragma once
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/system/clock.h"
#include "platform/system/game_services.h"
#include "platform/system/main_thread.h"
#include "platform/system/trace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A headless engine on a simulated clock (60 frames a second, 50 physics steps), with the trace
// captured, for driving real scenes through the real loop. Every process-wide value the engine
// keeps (gravity, clock, trace, queued callbacks) starts fresh and is put back afterwards.
class EngineFixture : public ::testing::Test {
 protected:
  static constexpr double FrameSeconds = 1.0 / 60.0;

  EngineFixture() {
    ResetEngineState();
    engine::Trace::Capture(true);
    engine::EngineSettings settings;
    settings.SimulatedFrameSeconds = FrameSeconds;
    _engine = std::make_unique<engine::Engine>(settings);
  }
  ~EngineFixture() override {
    _engine.reset();
    ResetEngineState();
  }

  static void ResetEngineState() {
    engine::PhysicsWorld::ResetGravity();
    engine::MainThread::Clear();
    engine::GameServices::Use(nullptr);
    engine::Trace::Capture(false);
    engine::Trace::ClearCaptured();
    engine::Trace::TraceBodies({});
    engine::Clock::UseRealTime();
  }

  engine::Engine& Engine() { return *_engine; }
  engine::Scene& CurrentScene() { return *_engine->CurrentScene(); }

  // Builds the scene or fails the test with the loader's message.
  engine::Scene& Load(const nlohmann::json& document, const std::string& name = "Scenes/Tests/Inline") {
    std::string error;
    EXPECT_TRUE(_engine->LoadSceneFromJson(name, document, error)) << error;
    return *_engine->CurrentScene();
  }
  engine::Scene& LoadNamed(const std::string& sceneName) {
    std::string error;
    EXPECT_TRUE(_engine->LoadSceneNow(sceneName, error)) << error;
    return *_engine->CurrentScene();
  }
  std::string LoadError(const nlohmann::json& document, const std::string& name = "Scenes/Tests/Inline") {
    std::string error;
    EXPECT_FALSE(_engine->LoadSceneFromJson(name, document, error));
    return error;
  }

  void Frames(int count) { _engine->RunFrames(count); }
  // Runs whole frames until at least `count` more physics steps have run.
  void Steps(long count) {
    long target = _engine->PhysicsStepCount() + count;
    while (_engine->PhysicsStepCount() < target) _engine->RunFrame(FrameSeconds);
  }

  engine::SceneObject& Object(const std::string& name) {
    engine::SceneObject* object = CurrentScene().Find(name);
    if (!object) ADD_FAILURE() << "no object " << name;
    return *object;
  }
  template <class T>
  T& Get(const std::string& objectName) {
    T* component = Object(objectName).GetComponent<T>();
    if (!component) ADD_FAILURE() << objectName << " has no such component";
    return *component;
  }

  // Captured trace lines of one event.
  static std::vector<nlohmann::json> TraceLines(const std::string& event) {
    std::vector<nlohmann::json> lines;
    for (const auto& line : engine::Trace::Lines()) {
      if (line["event"] == event) lines.push_back(line);
    }
    return lines;
  }

 private:
  std::unique_ptr<engine::Engine> _engine;
};
