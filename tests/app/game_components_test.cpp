// Every component the game binary knows (the engine's, the stand-ins' and the game's) can be placed from a scene file:
// built by its class name through the real scene loader, with its designer-set fields left at their defaults.
#include "app/game_components.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene.h"
#include "platform/stand_in/stand_in_components.h"
#include "tests/support/engine_fixture.h"

#include <typeinfo>

using nlohmann::json;

namespace {

std::vector<std::string> EveryComponentName() {
  engine::ComponentRegistry registry;
  engine::RegisterEngineComponents(registry);
  engine::RegisterStandInComponents(registry);
  RegisterGameComponents(registry);
  return registry.Names();
}

class EveryComponent : public EngineFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  EveryComponent() {
    engine::RegisterStandInComponents(Engine().Registry());
    RegisterGameComponents(Engine().Registry());
  }
};

TEST_P(EveryComponent, IsBuiltFromASceneFileUnderItsClassName) {
  const std::string& name = GetParam();
  json scene = {{"objects", {{{"name", "Placed"}, {"components", {{name, json::object()}}}}}}};
  std::string error;
  if (!Engine().LoadSceneFromJson("Scenes/Tests/Inline", scene, error)) {
    // A component that cannot work without its references is refused bare, naming the field.
    EXPECT_NE(error.find("/objects/0/components/" + name + "/"), std::string::npos) << error;
    EXPECT_NE(error.find("required"), std::string::npos) << error;
    auto built = Engine().Registry().Create(name);
    ASSERT_TRUE(built);
    EXPECT_EQ(engine::ComponentRegistry::ClassName(typeid(*built)), name);
    return;
  }
  auto& components = Object("Placed").Components();
  ASSERT_EQ(components.size(), 1u);
  EXPECT_EQ(components[0]->TypeName(), name);
  // The registered name is the class's own, so a scene file's key reads as the class it builds.
  EXPECT_EQ(engine::ComponentRegistry::ClassName(typeid(*components[0])), name);
}

INSTANTIATE_TEST_SUITE_P(Registered, EveryComponent, ::testing::ValuesIn(EveryComponentName()),
                         [](const ::testing::TestParamInfo<std::string>& component) { return component.param; });

}  // namespace
