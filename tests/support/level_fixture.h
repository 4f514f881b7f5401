#pragma once
#include "actors/ball_behaviour.h"
#include "app/game_components.h"
#include "core/game.h"
#include "level/camera_behaviour.h"
#include "level/canvas_behaviour.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/replay/replay.h"
#include "platform/scene/component_registry.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// A headless engine with every game component registered, for driving the level scenes (or small
// inline ones built from the level prefabs) through the real loop.
class LevelFixture : public EngineFixture {
 protected:
  explicit LevelFixture(std::filesystem::path dataFolder = {}) : EngineFixture(std::move(dataFolder)) {
    RegisterGameComponents(Engine().Registry());
  }

  CameraBehaviour& Controller() { return *CurrentScene().FindFirst<CameraBehaviour>(); }
  BallBehaviour& MainBall() { return Get<BallBehaviour>("Ball"); }
  engine::RigidBody& BallBody() { return Get<engine::RigidBody>("Ball"); }
  CanvasBehaviour& Hud() { return *CurrentScene().FindFirst<CanvasBehaviour>(true); }

  // Plays a replay file from the assets folder from the next frame on.
  void UseReplay(const std::string& relativePath) {
    std::string error;
    auto path = std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / relativePath;
    if (_replay) Engine().RemoveInputSource(_replay.get());  // a second replay replaces the first
    _replay = engine::ReplayInputSource::Load(path.string(), Engine(), error);
    ASSERT_TRUE(_replay) << error;
    Engine().AddInputSource(_replay.get());
  }

  // A replay written in the test: {"events": [...]}.
  void UseReplayText(const std::string& text) {
    TempFolder folder("replay");
    std::ofstream(folder / "replay.json") << text;
    std::string error;
    if (_replay) Engine().RemoveInputSource(_replay.get());  // a second replay replaces the first
    _replay = engine::ReplayInputSource::Load((folder / "replay.json").string(), Engine(), error);
    ASSERT_TRUE(_replay) << error;
    Engine().AddInputSource(_replay.get());
  }

  static long CountTrace(const std::string& event) { return static_cast<long>(TraceLines(event).size()); }
  static long CountSound(const std::string& clip) {
    long n = 0;
    for (auto& line : TraceLines("sound")) n += line.value("clip", "") == clip;
    return n;
  }

 private:
  std::unique_ptr<engine::ReplayInputSource> _replay;
};
