#pragma once
#include "platform/engine/engine.h"
#include "platform/scene/scene.h"
#include "platform/system/trace.h"
#include "tests/support/process_fixture.h"
#include "tests/support/trace_reader.h"

#include <gtest/gtest.h>
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A headless engine on a simulated clock (60 frames a second, 50 physics steps), with the trace
// captured, for driving real scenes through the real loop.
class EngineFixture : public ProcessFixture {
 protected:
  static constexpr double FrameSeconds = 1.0 / 60.0;

  // `dataFolder`: where prefs.json lives; none keeps the preferences in memory.
  explicit EngineFixture(std::filesystem::path dataFolder = {}) {
    engine::Trace::Capture(true);
    engine::EngineSettings settings;
    settings.SimulatedFrameSeconds = FrameSeconds;
    settings.DataFolder = std::move(dataFolder);
    _engine = std::make_unique<engine::Engine>(settings);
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

 private:
  std::unique_ptr<engine::Engine> _engine;
};
