#pragma once
#include "platform/engine/engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

// A shipped scene file as JSON, for loading it with one designer value changed: "Scenes/MainMenu"
// is assets/scenes/MainMenu.json. Objects are found by name at any depth, a placed prefab by its
// placement's name.
class SceneDocument {
 public:
  explicit SceneDocument(std::string scene) : _scene(std::move(scene)) {
    const std::string prefix = "Scenes/";
    std::filesystem::path file =
        std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "scenes" / (_scene.substr(prefix.size()) + ".json");
    std::ifstream in(file);
    EXPECT_TRUE(in) << "no scene file " << file;
    if (in) _json = nlohmann::json::parse(in);
  }

  const std::string& Scene() const { return _scene; }
  const nlohmann::json& Json() const { return _json; }

  // The JSON path of the object, as the loader's messages give it ("/objects/0/children/3").
  std::string PathOf(const std::string& object) const {
    std::string path;
    if (!Find(_json.value("objects", nlohmann::json::array()), "/objects", object, path)) {
      ADD_FAILURE() << _scene << " has no object " << object;
    }
    return path;
  }

  // A field of one of the object's components set to `value`, or taken out with none. On a placed
  // prefab this is the placement's value: taking it out leaves the prefab's own, null clears it.
  void Set(const std::string& object, const std::string& component, const std::string& field,
           const std::optional<nlohmann::json>& value) {
    nlohmann::json& fields = _json[nlohmann::json::json_pointer(PathOf(object))]["components"][component];
    if (value) {
      fields[field] = *value;
    } else {
      fields.erase(field);
    }
  }

  // One of the object's components taken off. A placed prefab is written out in full first (its
  // file with the placement's values over it): a placement can add to its prefab, not take away.
  void TakeOff(const std::string& object, const std::string& component) {
    nlohmann::json& placed = _json[nlohmann::json::json_pointer(PathOf(object))];
    if (placed.contains("prefab")) placed = WrittenOut(placed);
    EXPECT_EQ(placed["components"].erase(component), 1u) << object << " has no " << component;
  }

 private:
  // Enough of the loader's merge for a placement of a prefab file that places no prefab itself and
  // a placement without children of its own.
  static nlohmann::json WrittenOut(const nlohmann::json& placed) {
    std::filesystem::path file =
        std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "prefabs" / (placed["prefab"].get<std::string>() + ".json");
    std::ifstream in(file);
    EXPECT_TRUE(in) << "no prefab file " << file;
    nlohmann::json object = in ? nlohmann::json::parse(in) : nlohmann::json::object();
    EXPECT_FALSE(object.contains("prefab")) << file << " places a prefab";
    EXPECT_FALSE(placed.contains("children")) << "the placement of " << file << " has children";
    for (auto& [key, value] : placed.items()) {
      if (key == "components") {
        for (auto& [component, fields] : value.items()) object["components"][component].update(fields);
      } else if (key != "prefab") {
        object[key] = value;
      }
    }
    return object;
  }

  static bool Find(const nlohmann::json& objects, const std::string& at, const std::string& name, std::string& path) {
    for (size_t i = 0; i < objects.size(); ++i) {
      std::string here = at + "/" + std::to_string(i);
      if (objects[i].value("name", "") == name) {
        path = here;
        return true;
      }
      if (objects[i].contains("children") && Find(objects[i]["children"], here + "/children", name, path)) return true;
    }
    return false;
  }

  std::string _scene;
  nlohmann::json _json;
};

// One field of a shipped scene changed, and the loader's answer to it.
struct FieldChange {
  const char* name;
  const char* scene;
  const char* object;
  const char* component;
  const char* field;
  std::optional<nlohmann::json> value;  // none: taken out
  // What the message says after the field's name; empty: the scene loads (an optional field).
  const char* refusal;
};
inline void PrintTo(const FieldChange& c, std::ostream* os) { *os << c.name; }

// Loads the changed scene; a refusal must name the scene's file and the field's JSON path, then
// say why. True when it loaded (and was expected to).
inline bool LoadChanged(engine::Engine& engine, const FieldChange& c) {
  SceneDocument document(c.scene);
  document.Set(c.object, c.component, c.field, c.value);
  std::string error;
  bool loaded = engine.LoadSceneFromJson(c.scene, document.Json(), error);
  if (std::string(c.refusal).empty()) {
    EXPECT_TRUE(loaded) << error;
    return loaded;
  }
  std::string expected = std::string(c.scene) + ": " + document.PathOf(c.object) + "/components/" + c.component + "/" +
                         c.field + c.refusal;
  EXPECT_FALSE(loaded) << expected;
  EXPECT_EQ(error, expected);
  return false;
}

// One component taken off an object of a shipped scene, and another of its components that cannot
// work without it: the loader refuses the scene at that component's JSON path.
struct ComponentRemoval {
  const char* name;
  const char* scene;
  const char* object;
  const char* removed;
  const char* refused;
};
inline void PrintTo(const ComponentRemoval& c, std::ostream* os) { *os << c.name; }

inline void ExpectRefusedWithout(engine::Engine& engine, const ComponentRemoval& c) {
  SceneDocument document(c.scene);
  document.TakeOff(c.object, c.removed);
  std::string error;
  EXPECT_FALSE(engine.LoadSceneFromJson(c.scene, document.Json(), error));
  EXPECT_EQ(error, std::string(c.scene) + ": " + document.PathOf(c.object) + "/components/" + c.refused + ": needs " +
                       c.removed + " on its own object");
}
