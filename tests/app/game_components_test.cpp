// Every component the game binary knows (the engine's, the stand-ins' and the game's) can be placed from a scene file:
// built by its class name through the real scene loader, with its designer-set fields left at their defaults
// (beside the components it needs on its own object, if any).
#include "app/game_components.h"
#include "platform/engine/engine_components.h"
#include "platform/runtime/platform_services.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene.h"
#include "tests/support/engine_fixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <typeinfo>

using nlohmann::json;

namespace {

std::vector<std::string> EveryComponentName() {
  engine::ComponentRegistry registry;
  engine::RegisterEngineComponents(registry);
  engine::RegisterPlatformComponents(registry);
  RegisterGameComponents(registry);
  return registry.Names();
}

class EveryComponent : public EngineFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  EveryComponent() {
    engine::RegisterPlatformComponents(Engine().Registry());
    RegisterGameComponents(Engine().Registry());
  }
};

// The components named by a refusal "<name>: needs A, B on its own object"; none for another.
std::vector<std::string> NeedsOnObjectIn(const std::string& error, const std::string& name) {
  const std::string start = "/objects/0/components/" + name + ": needs ";
  const std::string end = " on its own object";
  auto from = error.find(start);
  bool refusal = from != std::string::npos && error.size() >= end.size() &&
                 error.compare(error.size() - end.size(), end.size(), end) == 0;
  if (!refusal) return {};
  std::string list = error.substr(from + start.size(), error.size() - end.size() - from - start.size());
  std::vector<std::string> needs;
  for (size_t at = 0; at <= list.size();) {
    size_t comma = std::min(list.find(", ", at), list.size());
    needs.push_back(list.substr(at, comma - at));
    at = comma + 2;
  }
  return needs;
}

TEST_P(EveryComponent, IsBuiltFromASceneFileUnderItsClassName) {
  const std::string& name = GetParam();
  json components = {{name, json::object()}};
  auto load = [&](std::string& error) {
    json scene = {{"objects", {{{"name", "Placed"}, {"components", components}}}}};
    return Engine().LoadSceneFromJson("Scenes/Tests/Inline", scene, error);
  };
  std::string error;
  bool loaded = load(error);
  // A component that cannot work without others on its own object is refused bare, naming them,
  // and built beside them.
  auto needs = NeedsOnObjectIn(error, name);
  if (!loaded && !needs.empty()) {
    for (auto& need : needs) components[need] = json::object();
    loaded = load(error);
  }
  if (!loaded) {
    // A component that cannot work without its references is refused bare, naming the field.
    EXPECT_NE(error.find("/objects/0/components/" + name + "/"), std::string::npos) << error;
    EXPECT_NE(error.find("required"), std::string::npos) << error;
    auto built = Engine().Registry().Create(name);
    ASSERT_TRUE(built);
    EXPECT_EQ(engine::ComponentRegistry::ClassName(typeid(*built)), name);
    return;
  }
  auto& placed = Object("Placed").Components();
  ASSERT_EQ(placed.size(), components.size());
  auto built = std::find_if(placed.begin(), placed.end(), [&](auto& c) { return c->TypeName() == name; });
  ASSERT_NE(built, placed.end());
  // The registered name is the class's own, so a scene file's key reads as the class it builds.
  EXPECT_EQ(engine::ComponentRegistry::ClassName(typeid(**built)), name);
}

INSTANTIATE_TEST_SUITE_P(Registered, EveryComponent, ::testing::ValuesIn(EveryComponentName()),
                         [](const ::testing::TestParamInfo<std::string>& component) { return component.param; });

}  // namespace
