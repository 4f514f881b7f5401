// A level scene whose designer values or references would break the level in play is refused at
// load, naming the field: Level 1 with one value changed at a time.
#include "core/scene_names.h"
#include "tests/support/level_ui_fixture.h"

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
  // Where the object of that name stands in Level 1's list.
  static size_t IndexOf(const std::string& name) {
    json objects = Level1()["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
      if (objects[i]["name"] == name) return i;
    }
    ADD_FAILURE() << "Level 1 has no " << name;
    return 0;
  }
  static std::string PathOf(const std::string& name) { return "/objects/" + std::to_string(IndexOf(name)); }
  // Level 1 with `fields` set on a component of the named object.
  static json Level1With(const std::string& object, const std::string& component, const json& fields) {
    json scene = Level1();
    auto& target = scene["objects"][IndexOf(object)]["components"][component];
    for (auto& [key, value] : fields.items()) target[key] = value;
    return scene;
  }
  // Level 1 with one object's "active" flag off.
  static json Level1Inactive(const std::string& object) {
    json scene = Level1();
    scene["objects"][IndexOf(object)]["active"] = false;
    return scene;
  }
  // Level 1 with a second level controller beside its own.
  static json Level1WithSecondController() {
    json scene = Level1();
    scene["objects"].push_back({{"name", "Second Camera"}, {"prefab", "LevelCamera"}});
    return scene;
  }
  // Level 1 with `fields` set on the result panel (the GameOverCanvas prefab's GameOverPanel).
  static json Level1WithPanel(const json& fields) {
    json scene = Level1();
    scene["objects"][IndexOf("GameOverCanvas")]["children"] = {
        {{"name", "GameOverPanel"}, {"components", {{"GameOverBehaviour", fields}}}}};
    return scene;
  }
};

TEST_F(LevelSceneChecks, LevelOneAsShippedLoads) { Load(Level1(), SceneNames::Level(1)); }

TEST_F(LevelSceneChecks, BadValuesAndBrokenReferencesAreRefusedWithTheirPath) {
  const std::string Camera = "Main Camera";
  const std::string camera = PathOf(Camera) + "/components/CameraBehaviour/";
  const std::string panel = PathOf("GameOverCanvas") + "/children/0/components/GameOverBehaviour/";
  struct Case {
    json scene;
    std::string expected;
  } cases[] = {
      {Level1With(Camera, "CameraBehaviour", {{"Level", 2147483647}}),
       camera + "Level: expected a level number from 1 to 48"},
      {Level1With(Camera, "CameraBehaviour", {{"Level", -1}}), camera + "Level"},
      {Level1With(Camera, "CameraBehaviour", {{"TargetSeconds", -5}}), camera + "TargetSeconds: expected at least 1"},
      {Level1With(Camera, "CameraBehaviour", {{"TargetGravity", 0}}), camera + "TargetGravity: expected at least 1"},
      {Level1With(Camera, "CameraBehaviour", {{"Ball", nullptr}}),
       camera + "Ball: required: the name of an object with BallBehaviour, RigidBody"},
      {Level1With(Camera, "CameraBehaviour", {{"Ball", "Goal"}}),
       camera + "Ball: object \"Goal\" lacks what the field needs: BallBehaviour"},
      // Scenes the level's flow would play wrongly: no result kept, no input, two controllers.
      {Level1With(Camera, "CameraBehaviour", {{"GameOverCanvas", nullptr}}),
       camera + "GameOverCanvas: must name the game-over canvas with its GameOverBehaviour"},
      {Level1With(Camera, "CameraBehaviour", {{"GameOverCanvas", "HudCanvas"}}), camera + "GameOverCanvas: must name"},
      {Level1With(Camera, "CameraBehaviour", {{"Goal", nullptr}}), camera + "Goal: must name the goal box"},
      {Level1With(Camera, "CameraBehaviour", {{"Canvas", "Goal"}}), camera + "Canvas: must name the HUD canvas"},
      {Level1WithSecondController(), "at most one level controller (CameraBehaviour), found 2"},
      // The field is the LevelCamera prefab's own, so the message names the prefab's file, its
      // path there and the placing object.
      {Level1Inactive(Camera), "/components/CameraBehaviour: the level controller's object is inactive"},
      {Level1Inactive("Ball"), "/components/CameraBehaviour/Ball: names an inactive ball"},
      {Level1Inactive("Goal"), "/components/CameraBehaviour/Goal: names an inactive goal box"},
      {Level1WithPanel({{"ScoreText", nullptr}}), panel + "ScoreText: required"},
      {Level1WithPanel({{"StarOn", json::array({"Star1On"})}}), panel + "StarOn: expected 3 names, found 1"},
      {Level1WithPanel({{"StageUnlocked", "ScorePanel"}}),
       panel + "StageUnlocked: object \"ScorePanel\" lacks what the field "
               "needs: "
               "StageUnlockedBehaviour"},
      {Level1WithPanel({{"SignInPanel", "StarOn0"}}),
       panel + "SignInPanel: object \"StarOn0\" lacks what the field needs: Text on it or a child"},
      {Level1WithPanel({{"SignInPanel", "Card"}}), ""},                    // a Text further down: loads
      {Level1With("Ball", "BallBehaviour", {{"Particles", "Ball"}}), ""},  // optional, any object: loads
  };
  for (const auto& c : cases) {
    std::string error;
    bool loaded = Engine().LoadSceneFromJson(SceneNames::Level(1), c.scene, error);
    if (c.expected.empty()) {
      EXPECT_TRUE(loaded) << error;
      continue;
    }
    EXPECT_FALSE(loaded) << c.expected;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST_F(LevelSceneChecks, AnEntrancePortalNeedsAnExitPortal) {
  std::ifstream in(std::string(QUILLMERE_DEFAULT_ASSETS) + "/scenes/Levels/Level12.json");
  json scene = json::parse(in);
  json* portal = nullptr;
  for (auto& object : scene["objects"]) {
    if (object.value("name", "") == "PortalOrange") portal = &object;
  }
  ASSERT_NE(portal, nullptr) << "Level 12 has no PortalOrange";
  (*portal)["components"]["PortalOrangeBehavior"]["BluePortal"] = "Ball";
  std::string error;
  EXPECT_FALSE(Engine().LoadSceneFromJson(SceneNames::Level(12), scene, error));
  EXPECT_NE(error.find("BluePortal: object \"Ball\" lacks what the field needs: PortalBlueBehaviour"),
            std::string::npos)
      << error;
}

}  // namespace
