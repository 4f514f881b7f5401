// Scenes as data: building, replacing, keeping persistent objects, and refusing bad files whole.
#include "platform/engine/scene_file.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/system/preferences.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/probe.h"
#include "tests/support/temp_folder.h"

#include <unistd.h>
#include <fstream>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Pushes its own body about, so it is no use on an object without one.
class Pusher : public engine::Component {
 public:
  void Reflect(engine::FieldBinder& f) override { f.NeedsOnObject<engine::RigidBody>(); }
};

// An engine whose assets folder is a scratch copy the test writes scenes and prefabs into.
class SceneLoading : public EngineFixture {
 protected:
  SceneLoading() {
    fs::create_directories(_assets / "scenes/Levels");
    fs::create_directories(_assets / "prefabs");
    engine::EngineSettings settings;
    settings.Assets = _assets.Path();
    settings.SimulatedFrameSeconds = FrameSeconds;
    _engine = std::make_unique<engine::Engine>(settings);
    _engine->Registry().Register<Probe>();
    _engine->Registry().Register<Pusher>();
  }
  ~SceneLoading() override { _engine.reset(); }
  void Write(const std::string& relative, const json& document) {
    std::ofstream(_assets / relative) << document.dump(1);
  }
  static json OneObject(const std::string& name, json components = {{"Probe", json::object()}}) {
    return {{"objects", {{{"name", name}, {"components", components}}}}};
  }

  TempFolder _assets{"assets"};
  std::unique_ptr<engine::Engine> _engine;
};

TEST_F(SceneLoading, ABackgroundLoadIsDoneOnceTheNewSceneReplacedTheOld) {
  Write("scenes/First.json", OneObject("A"));
  Write("scenes/Levels/Level7.json", OneObject("B"));
  std::string error;
  ASSERT_TRUE(_engine->LoadSceneNow("Scenes/First", error)) << error;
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

TEST_F(SceneLoading, PersistentObjectsSurviveASceneChangeWithoutStartingAgain) {
  Write("scenes/First.json",
        {{"objects", {{{"name", "adGameObject"}, {"components", {{"Probe", json::object()}}}}, {{"name", "Local"}}}}});
  Write("scenes/Second.json", OneObject("B"));
  std::string error;
  ASSERT_TRUE(_engine->LoadSceneNow("Scenes/First", error)) << error;
  engine::SceneObject* kept = _engine->CurrentScene()->Find("adGameObject");
  kept->MarkPersistent();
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

TEST_F(SceneLoading, ABadSceneMetDuringPlayIsLoggedAndTheCurrentSceneStays) {
  Write("scenes/First.json", OneObject("A"));
  Write("scenes/Broken.json", OneObject("X", {{"NoSuchBehaviour", json::object()}}));
  std::string error;
  ASSERT_TRUE(_engine->LoadSceneNow("Scenes/First", error)) << error;
  for (const char* name : {"Scenes/Broken", "Scenes/Missing", "../etc/passwd", "Scenes/../../etc/passwd"}) {
    engine::Trace::ClearCaptured();
    auto operation = _engine->LoadSceneAsync(name);
    _engine->RunFrame(FrameSeconds);
    EXPECT_TRUE(operation->Failed()) << name;
    EXPECT_EQ(_engine->CurrentScene()->Name(), "Scenes/First") << name;
    auto logs = TraceLines("log");
    ASSERT_EQ(logs.size(), 1u) << name;
    EXPECT_EQ(logs[0]["level"], "error");
  }
  EXPECT_NE(_engine->CurrentScene()->Find("A"), nullptr);
}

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
  std::ofstream(_assets / "scenes/Truncated.json") << "{\"objects\": [{\"name\": ";
  std::string error;
  EXPECT_FALSE(_engine->LoadSceneNow("Scenes/Truncated", error));
  EXPECT_NE(error.find("Truncated.json"), std::string::npos) << error;
}

// Files made to break the reader: each is refused with the file and the JSON path, in time and
// memory in proportion to its size.
TEST_F(SceneLoading, HostileFilesAreRefusedWithTheFileAndThePath) {
  auto nested = [](const std::string& open, const std::string& close, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
  };
  std::string deepChildren = R"({"name": "N")";
  for (int i = 0; i < 26; ++i) deepChildren += R"(, "children": [{"name": "N")";
  for (int i = 0; i < 26; ++i) deepChildren += "}]";
  deepChildren += "}";
  // Six pieces a level, each the prefab one level down: 6^8 objects once expanded.
  for (int level = 0; level < 8; ++level) {
    json pieces = json::array();
    for (int i = 0; i < 6; ++i) {
      json piece = {{"name", "P" + std::to_string(i)}};
      if (level > 0) piece["prefab"] = "Fan" + std::to_string(level - 1);
      pieces.push_back(piece);
    }
    Write("prefabs/Fan" + std::to_string(level) + ".json", {{"name", "Fan"}, {"children", pieces}});
  }
  Write("prefabs/Twin.json", {{"name", "Twin"}, {"children", {{{"name", "Part"}}}}});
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
  EXPECT_FALSE(_engine->LoadSceneNow("Scenes/" + std::string(5000, 'x'), error));
  EXPECT_NE(error.find("unknown scene"), std::string::npos) << error.substr(0, 200);
}

TEST_F(SceneLoading, APrefabPlacingItselfIsAnErrorNotACrash) {
  Write("prefabs/Loop.json", {{"name", "Loop"}, {"children", {{{"name", "Again"}, {"prefab", "Loop"}}}}});
  Write("prefabs/Outer.json", {{"name", "Outer"}, {"prefab", "Outer"}});
  for (const char* prefab : {"Loop", "Outer"}) {
    Write("scenes/Nested.json", {{"objects", {{{"name", "A"}, {"prefab", prefab}}}}});
    std::string error;
    EXPECT_FALSE(_engine->LoadSceneNow("Scenes/Nested", error)) << prefab;
    EXPECT_NE(error.find("nest too deep"), std::string::npos) << error;
  }
}

// A fault in a placed prefab is reported where a designer mends it: in the prefab's file at the
// path there when the prefab holds the value, in the placing file when an override does; the
// object that placed the prefab (and the scene's own object above a chain of prefabs) follows.
TEST_F(SceneLoading, AFaultInAPrefabNamesThePrefabsFileAndWhatPlacedIt) {
  json roughBox = {{"BoxCollider", {{"Friction", "rough"}}}};
  Write("prefabs/Lamp.json", {{"name", "Lamp"}, {"components", {{"BoxCollider", {{"Friction", 0.2}}}}}});
  Write("prefabs/RoughLamp.json", {{"name", "RoughLamp"}, {"components", roughBox}});
  Write("prefabs/Shelf.json",
        {{"name", "Shelf"},
         {"children",
          {{{"name", "Leg"}}, {{"name", "Board"}, {"components", {{"BoxCollider", {{"Center", {1, 2}}}}}}}}}});
  Write("prefabs/Rack.json", json::parse(R"({"name": "Rack", "children": [{"name": "Base"},
                                                                        {"name": "Slot", "prefab": "RoughLamp"}]})"));
  Write("prefabs/Tower.json", json::parse(R"({"name": "Tower", "children": [{"name": "Floor", "prefab": "Rack"}]})"));
  Write("prefabs/BigLamp.json", {{"name", "BigLamp"}, {"prefab", "Lamp"}, {"components", roughBox}});
  Write("prefabs/Pointer.json", {{"name", "Pointer"}, {"components", {{"Animator", {{"Target", "Nowhere"}}}}}});
  Write("prefabs/Heavy.json", {{"name", "Heavy"}, {"components", {{"RigidBody", {{"Mass", -1}}}}}});
  Write("prefabs/Pushy.json", {{"name", "Pushy"}, {"components", {{"Pusher", json::object()}}}});
  Write("prefabs/Odd.json", {{"name", "Odd"}, {"colour", "red"}});
  Write("prefabs/Plain.json", {{"name", "Plain"}});
  Write("prefabs/Holder.json", json::parse(R"({"name": "Holder", "children": [
      {"name": "Slot", "prefab": "Plain", "components": {"BoxCollider": {"Friction": 0.5}}}]})"));
  std::ofstream(_assets / "prefabs/Torn.json") << "{\"name\": \"Torn\", ";

  auto scene = [](const char* placement) { return json{{"objects", {{{"name", "Floor"}}, json::parse(placement)}}}; };
  struct Case {
    const char* name;
    const char* placement;  // the scene's second object
    std::string file, path, message;
    std::string placedBy;  // empty: the fault is the scene's own
  } cases[] = {
      {"prefab's own value", R"({"name": "L1", "prefab": "RoughLamp"})", "PREFABS/RoughLamp.json",
       "/components/BoxCollider/Friction", "expected a number, found a string", R"("L1" at SCENE: /objects/1)"},
      {"a child's value", R"({"name": "S1", "prefab": "Shelf"})", "PREFABS/Shelf.json",
       "/children/1/components/BoxCollider/Center", "expected an array of 3 numbers", R"("S1" at SCENE: /objects/1)"},
      {"the placement's override",
       R"({"name": "L2", "prefab": "Lamp", "components": {"BoxCollider": {"Friction": "rough"}}})", "SCENE",
       "/objects/1/components/BoxCollider/Friction", "expected a number, found a string", ""},
      {"an override of a child by name",
       R"({"name": "S2", "prefab": "Shelf", "children": [{"name": "Board"}, {"name": "Leg", "position": "up"}]})",
       "SCENE", "/objects/1/children/1/position", "expected an array of 3 numbers", ""},
      {"an override handed on to a prefab's own placement",
       R"({"name": "H2", "prefab": "Holder", "children": [{"name": "Slot",
                                                           "components": {"BoxCollider": {"Center": "x"}}}]})",
       "SCENE", "/objects/1/children/0/components/BoxCollider/Center", "expected an array of 3 numbers", ""},
      {"a prefab placed by a prefab", R"({"name": "R1", "prefab": "Rack"})", "PREFABS/RoughLamp.json",
       "/components/BoxCollider/Friction", "expected a number",
       R"("Slot" at PREFABS/Rack.json: /children/1; scene object "R1" at SCENE: /objects/1)"},
      {"two prefabs down", R"({"name": "T1", "prefab": "Tower"})", "PREFABS/RoughLamp.json",
       "/components/BoxCollider/Friction", "expected a number",
       R"("Slot" at PREFABS/Rack.json: /children/1; scene object "T1" at SCENE: /objects/1)"},
      {"a prefab's root placing another", R"({"name": "B1", "prefab": "BigLamp"})", "PREFABS/BigLamp.json",
       "/components/BoxCollider/Friction", "expected a number", R"("B1" at SCENE: /objects/1)"},
      {"a reference resolved after the build", R"({"name": "P1", "prefab": "Pointer"})", "PREFABS/Pointer.json",
       "/components/Animator/Target", R"(no object named "Nowhere")", R"("P1" at SCENE: /objects/1)"},
      {"a value checked once built", R"({"name": "H1", "prefab": "Heavy"})", "PREFABS/Heavy.json",
       "/components/RigidBody/Mass", "expected a mass above 0", R"("H1" at SCENE: /objects/1)"},
      {"a need on its own object", R"({"name": "U1", "prefab": "Pushy"})", "PREFABS/Pushy.json", "/components/Pusher",
       "needs RigidBody on its own object", R"("U1" at SCENE: /objects/1)"},
      {"an unknown key", R"({"name": "O1", "prefab": "Odd"})", "PREFABS/Odd.json", "/colour", "unknown key",
       R"("O1" at SCENE: /objects/1)"},
      {"a torn file, placed without a name", R"({"prefab": "Torn"})", "PREFABS/Torn.json", "", "",
       R"("Torn" at SCENE: /objects/1)"},
      {"no such prefab", R"({"name": "N1", "prefab": "Nope"})", "SCENE", "/objects/1/prefab", R"(no prefab "Nope")",
       ""},
  };
  int index = 0;
  for (const Case& c : cases) {
    std::string sceneName = "PlacesPrefab" + std::to_string(index++);
    std::string sceneFile = (_assets / "scenes" / (sceneName + ".json")).string();
    auto expand = [&](std::string text) {
      for (auto [token, value] :
           {std::pair<std::string, std::string>{"SCENE", sceneFile}, {"PREFABS", (_assets / "prefabs").string()}}) {
        for (size_t at; (at = text.find(token)) != std::string::npos;) text.replace(at, token.size(), value);
      }
      return text;
    };
    Write("scenes/" + sceneName + ".json", scene(c.placement));
    std::string error;
    EXPECT_FALSE(_engine->LoadSceneNow("Scenes/" + sceneName, error)) << c.name;
    std::string where = expand(c.file) + (c.path.empty() ? "" : ": " + c.path) + ": ";
    EXPECT_EQ(error.rfind(where + c.message, 0), 0u) << c.name << "\n  " << error;
    std::string placed = c.placedBy.empty() ? "" : " (placed by " + expand(c.placedBy) + ")";
    bool endsWithPlacer =
        error.size() >= placed.size() && error.compare(error.size() - placed.size(), placed.size(), placed) == 0;
    EXPECT_TRUE(endsWithPlacer) << c.name << "\n  " << error << "\n  expected the end: " << placed;
    if (c.placedBy.empty()) {
      EXPECT_EQ(error.find("placed by"), std::string::npos) << c.name << "\n  " << error;
    }
  }
}

// An overlay opened by code has no placing file: its prefab's fault names the prefab alone.
TEST_F(SceneLoading, AFaultInAPrefabPlacedByCodeNamesThePrefab) {
  Write("prefabs/Heavy.json", {{"name", "Heavy"}, {"components", {{"RigidBody", {{"Mass", -1}}}}}});
  Write("scenes/First.json", OneObject("A"));
  std::string error;
  ASSERT_TRUE(_engine->LoadSceneNow("Scenes/First", error)) << error;
  EXPECT_EQ(_engine->Files().Instantiate(*_engine->CurrentScene(), "Heavy", error), nullptr);
  EXPECT_EQ(error, (_assets / "prefabs/Heavy.json").string() + ": /components/RigidBody/Mass: expected a mass above 0");
  EXPECT_EQ(_engine->CurrentScene()->Find("Heavy"), nullptr) << "nothing half-built is left";
}

// A scene may hold 64 dynamic bodies, whatever brings them: its own objects, prefabs, inactive
// objects. Kinematic bodies (movers, doors) do not count. The first past the limit is named by
// the scene's own top-level object.
TEST_F(SceneLoading, AtMost64DynamicBodiesAScene) {
  const json body = {{"RigidBody", {{"Mass", 1}}}, {"SphereCollider", {{"Radius", 0.4}}}};
  Write("prefabs/Pair.json",
        {{"name", "Pair"},
         {"children", {{{"name", "One"}, {"components", body}}, {{"name", "Two"}, {"components", body}}}}});
  auto bodies = [&](int count, json extra = json::object()) {
    json objects = json::array();
    for (int i = 0; i < count; ++i) {
      json object = {{"name", "B" + std::to_string(i)}, {"components", body}};
      object.update(extra);
      objects.push_back(object);
    }
    return objects;
  };
  auto pairs = [](int count) {
    json objects = json::array();
    for (int i = 0; i < count; ++i) objects.push_back({{"name", "P" + std::to_string(i)}, {"prefab", "Pair"}});
    return objects;
  };
  auto join = [](json a, const json& b) {
    for (const json& object : b) a.push_back(object);
    return json{{"objects", a}};
  };
  json kinematic = {{"components", {{"RigidBody", {{"IsKinematic", true}}}, {"BoxCollider", json::object()}}}};
  struct Case {
    const char* name;
    json scene;
    std::string refusedAt;  // empty: loads
  } cases[] = {
      {"64 of its own", join(bodies(64), json::array()), ""},
      {"65 of its own", join(bodies(65), json::array()), "/objects/64"},
      {"64 beside 100 kinematic", join(bodies(100, kinematic), bodies(64)), ""},
      {"32 prefabs of two", join(pairs(32), json::array()), ""},
      {"33 prefabs of two", join(pairs(33), json::array()), "/objects/32"},
      {"one more, inactive", join(pairs(32), bodies(1, {{"active", false}})), "/objects/32"},
  };
  int index = 0;
  for (const Case& c : cases) {
    std::string sceneName = "Bodies" + std::to_string(index++);
    Write("scenes/" + sceneName + ".json", c.scene);
    std::string error;
    bool loaded = _engine->LoadSceneNow("Scenes/" + sceneName, error);
    if (c.refusedAt.empty()) {
      EXPECT_TRUE(loaded) << c.name << ": " << error;
      continue;
    }
    EXPECT_FALSE(loaded) << c.name;
    EXPECT_EQ(error, (_assets / "scenes" / (sceneName + ".json")).string() + ": " + c.refusedAt +
                         ": more than 64 dynamic bodies (rigid bodies not kinematic, those of prefabs and "
                         "inactive objects included): more than a phone steps in time")
        << c.name;
  }
}

TEST_F(SceneLoading, APlacedPrefabMergesItsOverrides) {
  Write("prefabs/Block.json",
        {{"name", "Block"},
         {"scale", {2, 1, 1}},
         {"components",
          {{"BoxCollider", {{"Friction", 0.2}, {"Bounciness", 0.5}}}, {"MeshRenderer", {{"Color", "#e8ecf4"}}}}},
         {"children", {{{"name", "Cap"}, {"position", {0, 1, 0}}}}}});
  Write("scenes/Placed.json", {{"objects",
                                {{{"name", "wall_left"},
                                  {"prefab", "Block"},
                                  {"position", {-3, 0, 0}},
                                  {"components", {{"BoxCollider", {{"Friction", 0.9}}}}},
                                  {"children", {{{"name", "Cap"}, {"scale", {1, 2, 1}}}, {{"name", "Extra"}}}}}}}});
  std::string error;
  ASSERT_TRUE(_engine->LoadSceneNow("Scenes/Placed", error)) << error;
  auto* wall = _engine->CurrentScene()->Find("wall_left");
  ASSERT_NE(wall, nullptr);
  auto* box = wall->GetComponent<engine::BoxCollider>();
  EXPECT_FLOAT_EQ(box->Friction, 0.9f) << "overridden";
  EXPECT_FLOAT_EQ(box->Bounciness, 0.5f) << "kept from the prefab";
  EXPECT_NE(wall->GetComponent<engine::MeshRenderer>(), nullptr);
  EXPECT_EQ(wall->GetTransform().LocalScale(), engine::Vec3(2, 1, 1));
  EXPECT_EQ(wall->GetTransform().Position(), engine::Vec3(-3, 0, 0));
  auto* cap = wall->FindChild("Cap");
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->GetTransform().LocalPosition(), engine::Vec3(0, 1, 0));
  EXPECT_EQ(cap->GetTransform().LocalScale(), engine::Vec3(1, 2, 1));
  EXPECT_NE(wall->FindChild("Extra"), nullptr);
  EXPECT_EQ(wall->Children().size(), 2u);
}

// Components are read in name order, so the body comes after the Pusher; a parent's body is not
// the Pusher's own.
TEST_F(SceneLoading, ANeedOnTheOwnObjectIsMetByAnyOfItsComponentsAndRefusedWithoutThem) {
  Write("prefabs/Crate.json", {{"name", "Crate"}, {"components", {{"RigidBody", json::object()}}}});
  Write("scenes/Kept.json",
        {{"objects",
          {{{"name", "A"}, {"components", {{"Pusher", json::object()}, {"RigidBody", json::object()}}}},
           {{"name", "B"}, {"prefab", "Crate"}, {"components", {{"Pusher", json::object()}}}}}}});
  std::string error;
  ASSERT_TRUE(_engine->LoadSceneNow("Scenes/Kept", error)) << error;

  json bodiless = OneObject("A", {{"RigidBody", json::object()}});
  bodiless["objects"][0]["children"] = {{{"name", "B"}}, {{"name", "C"}, {"components", {{"Pusher", json::object()}}}}};
  Write("scenes/Bodiless.json", bodiless);
  EXPECT_FALSE(_engine->LoadSceneNow("Scenes/Bodiless", error));
  EXPECT_EQ(error, (_assets / "scenes/Bodiless.json").string() +
                       ": /objects/0/children/1/components/Pusher: needs RigidBody on its own object");
}

TEST_F(SceneLoading, PreferencesSetDuringAFrameReachTheDiskAtItsEnd) {
  fs::path data = _assets / "data";
  engine::EngineSettings settings;
  settings.Assets = _assets.Path();
  settings.DataFolder = data;
  settings.SimulatedFrameSeconds = FrameSeconds;
  _engine = std::make_unique<engine::Engine>(settings);
  Write("scenes/First.json", {{"objects", json::array()}});
  std::string error;
  ASSERT_TRUE(_engine->LoadSceneNow("Scenes/First", error)) << error;
  engine::Preferences::SetString("LevelScoreSetting", "1|1500|3;");
  _engine->RunFrame(FrameSeconds);
  engine::PreferenceStore reread(data);
  EXPECT_EQ(reread.GetString("LevelScoreSetting"), "1|1500|3;") << "no explicit write-out was asked for";
}

}  // namespace
