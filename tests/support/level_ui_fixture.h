#pragma once
#include "app/game_components.h"
#include "core/game.h"
#include "level/canvas_behaviour.h"
#include "platform/system/clock.h"
#include "tests/support/engine_fixture.h"

#include <nlohmann/json.hpp>

#include <string>

// An engine with every game component registered, for the HUD, the loader and the overlays
// driven in real scenes from their prefabs.
class LevelUiFixture : public EngineFixture {
 protected:
  explicit LevelUiFixture(std::filesystem::path dataFolder = {}) : EngineFixture(std::move(dataFolder)) {
    RegisterGameComponents(Engine().Registry());
    if (!Engine().Registry().Has("CanvasBehaviour")) Engine().Registry().Register<CanvasBehaviour>();
  }

  // A level scene holding only the named prefabs, placed as the levels place them.
  engine::Scene& LoadPrefabs(std::initializer_list<const char*> prefabs) {
    nlohmann::json objects = nlohmann::json::array();
    for (const char* prefab : prefabs) objects.push_back({{"name", prefab}, {"prefab", prefab}});
    return Load({{"objects", objects}}, "Scenes/Tests/LevelUi");
  }

  // The local clock's time when the frame at hand began.
  static engine::LocalTime Now() { return engine::Clock::Now(); }
};
