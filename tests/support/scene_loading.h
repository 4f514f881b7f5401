#pragma once
#include "platform/physics/rigid_body.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/probe.h"
#include "tests/support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// Pushes its own body about, so it is no use on an object without one.
class Pusher : public engine::Component {
 public:
  void Reflect(engine::FieldBinder& f) override { f.NeedsOnObject<engine::RigidBody>(); }
};

// An engine whose assets folder is a scratch folder the test writes scenes and prefabs into, with
// the Probe and the Pusher registered.
class SceneLoading : public EngineFixture {
 protected:
  SceneLoading() {
    std::filesystem::create_directories(_assets / "scenes/Levels");
    std::filesystem::create_directories(_assets / "prefabs");
    engine::EngineSettings settings;
    settings.Assets = _assets.Path();
    settings.SimulatedFrameSeconds = FrameSeconds;
    _engine = std::make_unique<engine::Engine>(settings);
    _engine->Registry().Register<Probe>();
    _engine->Registry().Register<Pusher>();
  }
  ~SceneLoading() override { _engine.reset(); }
  void Write(const std::string& relative, const nlohmann::json& document) {
    std::ofstream(_assets / relative) << document.dump(1);
  }
  static nlohmann::json OneObject(const std::string& name,
                                  nlohmann::json components = {{"Probe", nlohmann::json::object()}}) {
    return {{"objects", {{{"name", name}, {"components", components}}}}};
  }

  TempFolder _assets{"assets"};
  std::unique_ptr<engine::Engine> _engine;
};
