// A level scene whose designer values or references would break the level in play is refused at
// load, naming the field: Level 1 with one value changed at a time.
#include "overlays/level_ui_fixture.h"

#include <fstream>
#include <string>

using nlohmann::json;

namespace {

class LevelSceneChecks : public LevelUiFixture {
 protected:
  static json Level1() {
    std::ifstream in(std::string(QUILLMERE_DEFAULT_ASSETS) + "/scenes/Levels/Level1.json");
    return json::parse(in);
  }
  // Level 1 with `fields` set on a component of the object at `index`.
  static json Level1With(size_t index, const std::string& component, const json& fields) {
    json scene = Level1();
    auto& target = scene["objects"][index]["components"][component];
    for (auto& [key, value] : fields.items()) target[key] = value;
    return scene;
  }
  // Level 1 with `fields` set on the result panel (the GameOverCanvas prefab's GameOverPanel).
  static json Level1WithPanel(const json& fields) {
    json scene = Level1();
    scene["objects"][11]["children"] = {{{"name", "GameOverPanel"}, {"components", {{"GameOverBehaviour", fields}}}}};
    return scene;
  }
};

TEST_F(LevelSceneChecks, LevelOneAsShippedLoads) { Load(Level1(), "Scenes/Levels/Level1"); }

TEST_F(LevelSceneChecks, BadValuesAndBrokenReferencesAreRefusedWithTheirPath) {
  constexpr size_t Camera = 0;
  constexpr size_t Ball = 3;
  struct Case {
    json scene;
    std::string expected;
  } cases[] = {
      {Level1With(Camera, "CameraBehaviour", {{"Level", 2147483647}}),
       "/objects/0/components/CameraBehaviour/Level: expected a level number from 1 to 48"},
      {Level1With(Camera, "CameraBehaviour", {{"Level", -1}}), "/objects/0/components/CameraBehaviour/Level"},
      {Level1With(Camera, "CameraBehaviour", {{"TargetSeconds", -5}}),
       "/objects/0/components/CameraBehaviour/TargetSeconds: expected at least 1"},
      {Level1With(Camera, "CameraBehaviour", {{"TargetGravity", 0}}),
       "/objects/0/components/CameraBehaviour/TargetGravity: expected at least 1"},
      {Level1With(Camera, "CameraBehaviour", {{"Ball", nullptr}}),
       "/objects/0/components/CameraBehaviour/Ball: required: the name of an object with BallBehaviour, RigidBody"},
      {Level1With(Camera, "CameraBehaviour", {{"Ball", "wall_shelf"}}),
       "/objects/0/components/CameraBehaviour/Ball: object \"wall_shelf\" lacks what the field needs: BallBehaviour"},
      {Level1WithPanel({{"ScoreText", nullptr}}),
       "/objects/11/children/0/components/GameOverBehaviour/ScoreText: required"},
      {Level1WithPanel({{"StarOn", json::array({"Star1On"})}}),
       "/objects/11/children/0/components/GameOverBehaviour/StarOn: expected 3 names, found 1"},
      {Level1WithPanel({{"StageUnlocked", "ScorePanel"}}),
       "/objects/11/children/0/components/GameOverBehaviour/StageUnlocked: object \"ScorePanel\" lacks what the field "
       "needs: "
       "StageUnlockedBehaviour"},
      {Level1With(Ball, "BallBehaviour", {{"Particles", "Ball"}}), ""},  // optional, any object: loads
  };
  for (const auto& c : cases) {
    std::string error;
    bool loaded = Engine().LoadSceneFromJson("Scenes/Levels/Level1", c.scene, error);
    if (c.expected.empty()) {
      EXPECT_TRUE(loaded) << error;
      continue;
    }
    EXPECT_FALSE(loaded) << c.expected;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
