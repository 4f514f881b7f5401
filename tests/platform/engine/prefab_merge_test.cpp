// Prefabs placed in a scene: the placement's overrides merged over the prefab, and a fault in a
// prefab reported in the file that holds it, with what placed it.
#include "platform/engine/scene_file.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/scene_loading.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <utility>

using nlohmann::json;

namespace {

// The merge goes down to single fields: the placement's Friction of 0.9 replaces 0.2 while the
// prefab's Bounciness of 0.5 stays. Children are matched by name, so the placement's "Cap" changes
// the prefab's child and "Extra", which matches none, is added.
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
  // The placed object goes by the placement's name, not by the prefab's "Block".
  auto* wall = _engine->CurrentScene()->Find("wall_left");
  ASSERT_NE(wall, nullptr);
  auto* box = wall->GetComponent<engine::BoxCollider>();
  EXPECT_FLOAT_EQ(box->Friction, 0.9f) << "overridden";
  EXPECT_FLOAT_EQ(box->Bounciness, 0.5f) << "kept from the prefab";
  EXPECT_NE(wall->GetComponent<engine::MeshRenderer>(), nullptr);
  // The scale comes from the prefab, as the placement gives none; the position comes from the
  // placement.
  EXPECT_EQ(wall->GetTransform().LocalScale(), engine::Vec3(2, 1, 1));
  EXPECT_EQ(wall->GetTransform().Position(), engine::Vec3(-3, 0, 0));
  auto* cap = wall->FindChild("Cap");
  ASSERT_NE(cap, nullptr);
  // "Cap" joins both sources: its position is the prefab's and its scale the placement's.
  EXPECT_EQ(cap->GetTransform().LocalPosition(), engine::Vec3(0, 1, 0));
  EXPECT_EQ(cap->GetTransform().LocalScale(), engine::Vec3(1, 2, 1));
  EXPECT_NE(wall->FindChild("Extra"), nullptr);
  // Two and not three: the placement's "Cap" was merged, not added beside the prefab's.
  EXPECT_EQ(wall->Children().size(), 2u);
}

TEST_F(SceneLoading, APrefabPlacingItselfIsAnErrorNotACrash) {
  // Loop places itself through a child, Outer through its own root. Neither would ever be fully
  // expanded, so the load has to give up at some depth and return an error.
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
  // Friction as a string where a number belongs. RoughLamp holds it itself; BigLamp lays it over
  // the good value of Lamp.
  json roughBox = {{"BoxCollider", {{"Friction", "rough"}}}};
  Write("prefabs/Lamp.json", {{"name", "Lamp"}, {"components", {{"BoxCollider", {{"Friction", 0.2}}}}}});
  Write("prefabs/RoughLamp.json", {{"name", "RoughLamp"}, {"components", roughBox}});
  // "Leg" is child 0 here, but the case that overrides it by name lists it second. The /children/1
  // expected there is thus its place in the scene file, not in this one.
  Write("prefabs/Shelf.json",
        {{"name", "Shelf"},
         {"children",
          {{{"name", "Leg"}}, {{"name", "Board"}, {"components", {{"BoxCollider", {{"Center", {1, 2}}}}}}}}}});
  // "Base" comes first so that the slot with the faulty prefab is child 1, an index that a path
  // stuck at 0 would miss.
  Write("prefabs/Rack.json", json::parse(R"({"name": "Rack", "children": [{"name": "Base"},
                                                                        {"name": "Slot", "prefab": "RoughLamp"}]})"));
  // Makes a chain of three: Tower places Rack, which places RoughLamp. The message names the
  // nearest placer, the slot in Rack, and the scene's object, but not Tower in between.
  Write("prefabs/Tower.json", json::parse(R"({"name": "Tower", "children": [{"name": "Floor", "prefab": "Rack"}]})"));
  // The value was merged over Lamp, yet the fault belongs to this file, because this is where the
  // bad value is written.
  Write("prefabs/BigLamp.json", {{"name", "BigLamp"}, {"prefab", "Lamp"}, {"components", roughBox}});
  // The name is looked up only after the scene is built, so the file it came from must still be
  // known by then.
  Write("prefabs/Pointer.json", {{"name", "Pointer"}, {"components", {{"Animator", {{"Target", "Nowhere"}}}}}});
  // A mass of -1 is a valid number, so it is refused by a later check than a string would be.
  Write("prefabs/Heavy.json", {{"name", "Heavy"}, {"components", {{"RigidBody", {{"Mass", -1}}}}}});
  Write("prefabs/Pushy.json", {{"name", "Pushy"}, {"components", {{"Pusher", json::object()}}}});
  Write("prefabs/Odd.json", {{"name", "Odd"}, {"colour", "red"}});
  Write("prefabs/Plain.json", {{"name", "Plain"}});
  // An override from the scene passes through this file's own placement of Plain. Friction is then
  // from here and Center from the scene, and a fault in Center must name the scene.
  Write("prefabs/Holder.json", json::parse(R"({"name": "Holder", "children": [
      {"name": "Slot", "prefab": "Plain", "components": {"BoxCollider": {"Friction": 0.5}}}]})"));
  // Written as raw text, since a json value cannot hold a broken document. The temporary stream
  // closes at the end of the statement, so the file is complete before a load reads it.
  std::ofstream(_assets / "prefabs/Torn.json") << "{\"name\": \"Torn\", ";

  // "Floor" comes first, so the placed object is at /objects/1 in each expected path.
  auto scene = [](const char* placement) { return json{{"objects", {{{"name", "Floor"}}, json::parse(placement)}}}; };
  struct Case {
    const char* name;
    const char* placement;  // the scene's second object
    // The path is empty where the file does not parse and no place in it can be named. The message
    // is only the beginning of the expected text; an empty one leaves the wording open.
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
    // Puts the real paths, known only at run time, in place of the SCENE and PREFABS tokens of the
    // table. A token must not occur in the path that replaces it, or the inner loop would keep
    // finding it.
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
    // rfind with position 0 can match only at the start, so this tests that the error begins with
    // the text.
    EXPECT_EQ(error.rfind(where + c.message, 0), 0u) << c.name << "\n  " << error;
    std::string placed = c.placedBy.empty() ? "" : " (placed by " + expand(c.placedBy) + ")";
    // The sizes are compared first because the subtraction is unsigned and would wrap around on an
    // error shorter than the ending.
    bool endsWithPlacer =
        error.size() >= placed.size() && error.compare(error.size() - placed.size(), placed.size(), placed) == 0;
    EXPECT_TRUE(endsWithPlacer) << c.name << "\n  " << error << "\n  expected the end: " << placed;
    // An empty ending matches any error, so the check above proves nothing here and the absence of
    // a placer is tested by itself.
    if (c.placedBy.empty()) {
      EXPECT_EQ(error.find("placed by"), std::string::npos) << c.name << "\n  " << error;
    }
  }
}

// An overlay opened by code has no placing file: its prefab's fault names the prefab alone.
TEST_F(SceneLoading, AFaultInAPrefabPlacedByCodeNamesThePrefab) {
  Write("prefabs/Heavy.json", {{"name", "Heavy"}, {"components", {{"RigidBody", {{"Mass", -1}}}}}});
  // Instantiate puts the prefab into a scene that is already running, so one without faults is
  // loaded first.
  Write("scenes/First.json", OneObject("A"));
  std::string error;
  ASSERT_TRUE(_engine->LoadSceneNow("Scenes/First", error)) << error;
  EXPECT_EQ(_engine->Files().Instantiate(*_engine->CurrentScene(), "Heavy", error), nullptr);
  // Compared as a whole, so a "placed by" ending would fail the test too.
  EXPECT_EQ(error, (_assets / "prefabs/Heavy.json").string() + ": /components/RigidBody/Mass: expected a mass above 0");
  EXPECT_EQ(_engine->CurrentScene()->Find("Heavy"), nullptr) << "nothing half-built is left";
}

}  // namespace
