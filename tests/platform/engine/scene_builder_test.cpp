// The checks of a scene once its objects are built: what a component needs on its own object,
// and the limit of dynamic bodies a scene may hold.
#include "platform/physics/rigid_body.h"
#include "tests/support/scene_loading.h"

#include <nlohmann/json.hpp>

#include <string>

using nlohmann::json;

namespace {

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

}  // namespace
