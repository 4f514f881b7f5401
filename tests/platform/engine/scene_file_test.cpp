// Scenes as data: building, replacing, keeping persistent objects, and refusing bad files whole.
#include "platform/engine/scene_file.h"
#include "platform/system/preferences.h"
#include "tests/support/scene_loading.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A name such as "Scenes/Levels/Level7" stands for scenes/Levels/Level7.json under the assets
// folder. The file for the new scene is written up front, so what the test times is the moment of
// the change, not the making of the file.
TEST_F(SceneLoading, ABackgroundLoadIsDoneOnceTheNewSceneReplacedTheOld) {
  Write("scenes/First.json", OneObject("A"));
  Write("scenes/Levels/Level7.json", OneObject("B"));
  std::string error;
  ASSERT_TRUE(_engine->LoadSceneNow("Scenes/First", error)) << error;
  // The call only hands back an operation to watch. Until the next frame runs, the old scene must
  // stay current and the operation not done, so callers may go on using the old scene's objects
  // for the rest of this frame.
  auto operation = _engine->LoadSceneAsync("Scenes/Levels/Level7");
  EXPECT_FALSE(operation->IsDone());
  EXPECT_EQ(_engine->CurrentScene()->Name(), "Scenes/First");
  _engine->RunFrame(FrameSeconds);
  EXPECT_TRUE(operation->IsDone());
  EXPECT_FALSE(operation->Failed());
  EXPECT_EQ(_engine->CurrentScene()->Name(), "Scenes/Levels/Level7");
  EXPECT_NE(_engine->CurrentScene()->Find("B"), nullptr);
  EXPECT_EQ(_engine->CurrentScene()->Find("A"), nullptr);
}

// "Survive" means the very same object: its address is kept across the change and compared
// afterwards, and the probe on it must have started once. A copy rebuilt in the new scene would
// fail one check or the other.
TEST_F(SceneLoading, PersistentObjectsSurviveASceneChangeWithoutStartingAgain) {
  Write("scenes/First.json",
        {{"objects", {{{"name", "adGameObject"}, {"components", {{"Probe", json::object()}}}}, {{"name", "Local"}}}}});
  Write("scenes/Second.json", OneObject("B"));
  std::string error;
  ASSERT_TRUE(_engine->LoadSceneNow("Scenes/First", error)) << error;
  engine::SceneObject* kept = _engine->CurrentScene()->Find("adGameObject");
  kept->MarkPersistent();
  // One frame runs before the change is asked for and two after it, so a count of at least 3
  // further down shows that the kept object missed none of them.
  _engine->RunFrame(FrameSeconds);
  _engine->LoadScene("Scenes/Second");
  _engine->RunFrame(FrameSeconds);
  _engine->RunFrame(FrameSeconds);
  ASSERT_EQ(_engine->CurrentScene()->Find("adGameObject"), kept);
  EXPECT_EQ(_engine->CurrentScene()->Find("Local"), nullptr);
  auto* probe = kept->GetComponent<Probe>();
  EXPECT_EQ(probe->Count("start"), 1);
  EXPECT_GE(probe->Count("frame"), 3) << "it goes on ticking in the new scene";
}

// The four names fail in different ways: Broken has a file with an unknown component, Missing has
// no file, and the last two try to climb out of the assets with "..". Each must end alike: a
// failed operation, one error in the log and the old scene still current.
TEST_F(SceneLoading, ABadSceneMetDuringPlayIsLoggedAndTheCurrentSceneStays) {
  Write("scenes/First.json", OneObject("A"));
  Write("scenes/Broken.json", OneObject("X", {{"NoSuchBehaviour", json::object()}}));
  std::string error;
  ASSERT_TRUE(_engine->LoadSceneNow("Scenes/First", error)) << error;
  for (const char* name : {"Scenes/Broken", "Scenes/Missing", "../etc/passwd", "Scenes/../../etc/passwd"}) {
    // Lines captured for the name before would otherwise be counted again, and the check for
    // exactly one log line would see two on the second pass.
    engine::Trace::ClearCaptured();
    auto operation = _engine->LoadSceneAsync(name);
    _engine->RunFrame(FrameSeconds);
    EXPECT_TRUE(operation->Failed()) << name;
    EXPECT_EQ(_engine->CurrentScene()->Name(), "Scenes/First") << name;
    auto logs = TraceLines("log");
    ASSERT_EQ(logs.size(), 1u) << name;
    EXPECT_EQ(logs[0]["level"], "error");
  }
  // The name alone could stay right over an emptied scene, so the object itself is looked up once
  // all four loads have failed.
  EXPECT_NE(_engine->CurrentScene()->Find("A"), nullptr);
}

// The expected text is a part of the message, not the whole. Where only a path is given, the
// wording after it may change freely; the path to the faulty value may not.
TEST_F(SceneLoading, EveryKindOfBadFileNamesTheFileAndThePathAndBuildsNothing) {
  Write("prefabs/Block.json", {{"name", "Block"}, {"components", {{"BoxCollider", {{"Friction", 0.2}}}}}});
  struct Case {
    json document;
    std::string expected;
  } cases[] = {
      {OneObject("A", {{"BoxCollider", {{"Friction", "rough"}}}}),
       "/objects/0/components/BoxCollider/Friction: expected a number"},
      {OneObject("A", {{"BoxCollider", {{"Grip", 1}}}}), "/objects/0/components/BoxCollider/Grip"},
      {OneObject("A", {{"MeshRenderer", {{"Mesh", "Cone"}}}}), "/objects/0/components/MeshRenderer/Mesh"},
      {OneObject("A", {{"BoxCollider", {{"Center", {1, 2}}}}}), "/objects/0/components/BoxCollider/Center"},
      {OneObject("A", {{"Animator", {{"Target", "Nowhere"}}}}), "no object named \"Nowhere\""},
      {OneObject("A", {{"Animator", {{"Target", "A"}}}}), "object \"A\" has no Image"},
      {{{"objects", {{{"name", "A"}, {"prefab", "NoSuchPrefab"}}}}}, "/objects/0/prefab"},
      {{{"objects", {{{"name", "A"}, {"prefab", "../scenes/First"}}}}}, "bad prefab name"},
      {{{"objects", {{{"name", "A"}, {"position", {0, "up", 0}}}}}}, "/objects/0/position"},
      {{{"objects", {{{"name", "A"}, {"children", {{{"nom", "B"}}}}}}}}, "/objects/0/children/0/"},
  };
  // The number gives each case a file of its own, Bad0 to Bad9, so the file name found in an error
  // can only come from the case at hand.
  int index = 0;
  for (const auto& c : cases) {
    std::string scene = "Bad" + std::to_string(index++);
    Write("scenes/" + scene + ".json", c.document);
    std::string error;
    EXPECT_FALSE(_engine->LoadSceneNow("Scenes/" + scene, error));
    EXPECT_NE(error.find((_assets / "scenes" / (scene + ".json")).string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(_engine->CurrentScene(), nullptr) << "nothing half-built replaced the (empty) current scene";
  }
  // Written as raw text because a json value is always complete and could not be cut off in the
  // middle. The stream is a temporary, so the file is closed at the end of this statement, before
  // the load reads it.
  std::ofstream(_assets / "scenes/Truncated.json") << "{\"objects\": [{\"name\": ";
  std::string error;
  EXPECT_FALSE(_engine->LoadSceneNow("Scenes/Truncated", error));
  EXPECT_NE(error.find("Truncated.json"), std::string::npos) << error;
}

// Files made to break the reader: each is refused with the file and the JSON path, in time and
// memory in proportion to its size.
TEST_F(SceneLoading, HostileFilesAreRefusedWithTheFileAndThePath) {
  // All the opening marks come first, then as many closing ones: "[" and "]" with a depth of 2
  // give "[[]]".
  auto nested = [](const std::string& open, const std::string& close, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  std::string deepChildren = R"({"name": "N")";
  // With the outermost one this makes 27 objects inside each other, over the limit of 24. Each
  // level adds an array and an object, so the whole scene text is 2 * 26 + 3 = 55 brackets deep,
  // still under 64: the limit on objects is the one met, not the one on JSON nesting.
  for (int i = 0; i < 26; ++i) deepChildren += R"(, "children": [{"name": "N")";
  for (int i = 0; i < 26; ++i) deepChildren += "}]";
  deepChildren += "}";
  // Six pieces a level, each the prefab one level down: 6^8 objects once expanded.
  for (int level = 0; level < 8; ++level) {
    json pieces = json::array();
    for (int i = 0; i < 6; ++i) {
      json piece = {{"name", "P" + std::to_string(i)}};
      // Fan0 holds plain objects and ends the chain; Fan7 reaches it through seven more prefabs.
      // Eight files of six entries would grow to 6^8 = 1,679,616 objects on the lowest level
      // alone, so the limit of 20000 has to stop the expansion while it runs.
      if (level > 0) piece["prefab"] = "Fan" + std::to_string(level - 1);
      pieces.push_back(piece);
    }
    Write("prefabs/Fan" + std::to_string(level) + ".json", {{"name", "Fan"}, {"children", pieces}});
  }
  // Used twice in the last case, as L and R, so that the name "Part" fits two objects and a target
  // given by that name alone cannot be settled.
  Write("prefabs/Twin.json", {{"name", "Twin"}, {"children", {{{"name", "Part"}}}}});
  // Raw text, since a json value would drop a repeated key and cannot hold 1e400. That number is
  // too large for a double and fails in the parser; 1e39 fits a double but not a float, so it gets
  // further and is refused with its path. In the same way 3000000000 is a valid number but above
  // 2147483647, the largest 32-bit integer.
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", "number overflow"},
      {R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})", "/objects/0/position/0: expected a number within"},
      {R"({"objects": [{"name": "A", "components": {"Canvas": {"SortOrder": 3000000000}}}]})",
       "/objects/0/components/Canvas/SortOrder: expected an integer from"},
      {R"({"objects": [{"name": "A", "prefab": ")" + std::string(50000, 'p') + R"("}]})", "bad prefab name"},
      {R"({"objects": [{"name": ")" + std::string(300, 'n') + R"("}]})", "/objects/0/name: longer than"},
      {R"({"objects": [{"name": "A", "components": {"Text": {"Text": ")" + std::string(20000, 't') + R"("}}}]})",
       "/objects/0/components/Text/Text: text longer than"},
      {R"({"objects": [{"name": "A", "comment": )" + nested("[", "]", 100000) + "}]}", "nested more than 64"},
      {R"({"objects": [)" + deepChildren + "]}", "objects nested more than 24 deep"},
      {R"({"objects": [{"name": "A", "prefab": "Fan7"}]})", "more than 20000 objects"},
      {R"({"objects": [{"name": "A", "name": "B"}]})", "/objects/0/name: key repeated"},
      {R"({"objects": [{"name": "A", "components": {"RigidBody": {"Mass": -1}}}]})",
       "/objects/0/components/RigidBody/Mass: expected a mass above 0"},
      {R"({"objects": [{"name": "A", "components": {"SphereCollider": {"Radius": -0.5}}}]})",
       "/objects/0/components/SphereCollider/Radius: expected a radius of 0 or more"},
      {R"({"objects": [{"name": "A", "components": {"ParticleEffect": {"Count": 100000}}}]})",
       "/objects/0/components/ParticleEffect/Count: expected 0 to 500"},
      {R"({"objects": [{"name": "A", "components": {"ParticleEffect": {"Count": 500, "RepeatSeconds": 0.01}}}]})",
       "/objects/0/components/ParticleEffect/RepeatSeconds: expected"},
      {R"({"objects": [{"name": "A", "components": {"Animator": {"Target": "Part"}}},
                       {"name": "L", "prefab": "Twin"}, {"name": "R", "prefab": "Twin"}]})",
       "/objects/0/components/Animator/Target: ambiguous: \"L/Part\" and \"R/Part\" are both named \"Part\""},
  };
  int index = 0;
  for (const auto& c : cases) {
    std::string scene = "Hostile" + std::to_string(index++);
    std::ofstream(_assets / "scenes" / (scene + ".json")) << c.text;
    std::string error;
    EXPECT_FALSE(_engine->LoadSceneNow("Scenes/" + scene, error)) << c.expected;
    EXPECT_NE(error.find((_assets / "scenes" / (scene + ".json")).string()), std::string::npos) << error.substr(0, 300);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error.substr(0, 300);
  }
  std::string error;
  // Far longer than the file names that common file systems accept. It must still come back as an
  // ordinary refusal, through the return value and the error text.
  EXPECT_FALSE(_engine->LoadSceneNow("Scenes/" + std::string(5000, 'x'), error));
  EXPECT_NE(error.find("unknown scene"), std::string::npos) << error.substr(0, 200);
}

TEST_F(SceneLoading, PreferencesSetDuringAFrameReachTheDiskAtItsEnd) {
  fs::path data = _assets / "data";
  engine::EngineSettings settings;
  settings.Assets = _assets.Path();
  settings.DataFolder = data;
  settings.SimulatedFrameSeconds = FrameSeconds;
  // The data folder is part of the settings an engine is built with, so the fixture's engine is
  // replaced by one that has it. The new engine is constructed before the old one is destroyed.
  _engine = std::make_unique<engine::Engine>(settings);
  Write("scenes/First.json", {{"objects", json::array()}});
  std::string error;
  ASSERT_TRUE(_engine->LoadSceneNow("Scenes/First", error)) << error;
  engine::Preferences::SetString("LevelScoreSetting", "1|1500|3;");
  _engine->RunFrame(FrameSeconds);
  // A second store opened on the same folder while the engine is still alive: the value can only
  // have come from the file, and no shutdown can have written it.
  engine::PreferenceStore reread(data);
  EXPECT_EQ(reread.GetString("LevelScoreSetting"), "1|1500|3;") << "no explicit write-out was asked for";
}

}  // namespace
