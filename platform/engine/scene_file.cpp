#include "platform/engine/scene_file.h"

#include "platform/audio/sound_library.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/system/json_text.h"

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <unordered_map>

namespace engine {
namespace {

using nlohmann::json;

// The first problem found in a file, with where it is. A problem inside a prefab names the prefab's
// file and the path there, and in `placedBy` the object that placed it.
struct LoadError {
  std::string file;
  std::string path;
  std::string message;
  std::string placedBy;
  bool located = false;  // file and path are where the value was written, not the expanded scene's
};

// Where a value of an expanded object was written: a prefab's value lives in the prefab's file,
// an override in the file of the object that placed the prefab.
struct Origin {
  std::string file;
  std::string path;      // JSON path inside `file`
  std::string placedBy;  // "NAME" at FILE: PATH of the object placing the prefab this is in
  std::string scene;     // the same for the scene's own object at the top, when it is not placedBy
  bool byCode = false;   // an object placed by code (an overlay opened at run time), in no file

  Origin At(const std::string& suffix) const { return {file, path + suffix, placedBy, scene, byCode}; }
  std::string Where() const { return path.empty() ? file : file + ": " + path; }
};

LoadError ErrorAt(const Origin& origin, const std::string& suffix, std::string message) {
  std::string placed = origin.placedBy.empty() ? "" : "placed by " + origin.placedBy;
  if (!origin.scene.empty()) placed += "; scene object " + origin.scene;
  return {origin.file, origin.path + suffix, std::move(message), std::move(placed), true};
}

// Relative JSON paths inside one expanded object -> where the value there was written. A path
// not listed takes the entry of its longest listed prefix.
using SourceMap = std::map<std::string, Origin>;

// Sets the origin of `path` and of everything under it.
void AssignOrigin(SourceMap& map, const std::string& path, Origin origin) {
  // Paths below `path` sort from path + "/" up to path + "0" ('/' and '0' are neighbours).
  map.erase(map.lower_bound(path + "/"), map.lower_bound(path + "0"));
  map[path] = std::move(origin);
}

// Where a placement's own values were written, by JSON path relative to the placement.
struct OverSource {
  std::function<Origin(const std::string&)> at;
  // The finer entries strictly below a relative path, as (the rest of the path, origin): a
  // placement that is itself merged (a prefab's child the scene changed) keeps where each part
  // of a value it hands on came from. Empty for a placement read as it is from one file.
  std::function<void(const std::string&, const std::function<void(const std::string&, const Origin&)>&)> below;
};

// The value at `from` in the placement becomes the value at `to` in the expansion.
void CopyOrigin(SourceMap& map, const std::string& to, const OverSource& over, const std::string& from) {
  AssignOrigin(map, to, over.at(from));
  if (!over.below) return;
  over.below(from, [&map, &to](const std::string& rest, const Origin& origin) { map[to + rest] = origin; });
}

std::string Describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a bool";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

// What a scene file may ask for. A file is data from outside: each limit is far above what a
// level needs and keeps a bad file from taking the stack, memory or minutes.
constexpr size_t MaxFileBytes = 8u << 20;
constexpr int MaxJsonDepth = 64;
constexpr int MaxObjectDepth = 24;            // objects inside objects, prefabs' own included
constexpr size_t MaxObjectsPerScene = 20000;  // after prefab expansion
constexpr size_t MaxNameLength = 200;         // object, prefab and scene names
constexpr size_t MaxTextLength = 10000;       // any string field
// Dynamic bodies (a RigidBody that is not kinematic: balls, helper balls) a scene may hold,
// inactive ones counted, since they may be switched on. A level holds the ball and at most two
// helper balls. Helper balls falling onto Level 1's floor, stepped headless on a desktop core,
// cost a median 0.27 ms a frame at 64 (99th percentile 0.44 ms), 0.63 ms at 128 and 1.9 ms at
// 256 (4 ms), before each is drawn; a phone's core is some four times slower. 64 keeps a phone's
// physics under 2 ms of a 16.7 ms frame and leaves twenty times what a level uses.
constexpr size_t MaxDynamicBodies = 64;

// Asset names are plain relative names: letters, digits, '_', '-', '/' between parts.
bool IsSafeAssetName(const std::string& name) {
  if (name.empty() || name.size() > MaxNameLength) return false;
  bool partStart = true;
  for (char c : name) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (c == '/') {
      if (partStart) return false;
      partStart = true;
    } else if (plain) {
      partStart = false;
    } else {
      return false;
    }
  }
  return !partStart;
}

json ReadJson(const std::filesystem::path& file, const std::string& display) {
  std::string text;
  std::string problem;
  if (!ReadBoundedFile(file.string(), MaxFileBytes, text, problem)) throw LoadError{display, "", problem};
  JsonTextLimits limits;
  limits.MaxDepth = MaxJsonDepth;
  JsonText parsed;
  if (!ParseJsonText(text, limits, parsed, problem)) {
    auto colon = problem.find(": ");
    bool hasPath = !problem.empty() && problem[0] == '/' && colon != std::string::npos;
    if (hasPath) throw LoadError{display, problem.substr(0, colon), problem.substr(colon + 2)};
    throw LoadError{display, "", problem};
  }
  return std::move(parsed.Document);
}

// Fields of one component's JSON object, read by the component's Reflect.
class JsonFieldBinder final : public FieldBinder {
 public:
  struct PendingReference {
    SceneObject* owner;
    std::string target;
    std::string path;
    std::string typeName;  // empty for plain object references
    std::function<bool(SceneObject*)> assign;
    // Components the target must carry (a required reference), named for the message.
    std::string needs;
    bool (*carries)(SceneObject*) = nullptr;
  };
  struct PendingHandler {
    SceneObject* owner;
    HandlerBinding* binding;
    std::string path;
  };
  // What a component needs on its own object, checked once the object is complete.
  struct PendingOwnNeed {
    SceneObject* owner;
    std::string path;  // the component's
    std::string needs;
    bool (*carries)(SceneObject*);
  };

  JsonFieldBinder(const std::string& file, const json& fields, std::string path, SceneObject& owner,
                  std::vector<PendingReference>& references, std::vector<PendingHandler>& handlers,
                  std::vector<PendingOwnNeed>& ownNeeds)
      : _file(file),
        _fields(fields),
        _path(std::move(path)),
        _owner(owner),
        _references(references),
        _handlers(handlers),
        _ownNeeds(ownNeeds),
        _firstReference(references.size()) {}

  void Field(const char* name, float& value) override {
    if (auto* v = Take(name)) value = Number(*v, name);
  }
  void Field(const char* name, int& value) override {
    if (auto* v = Take(name)) {
      if (!v->is_number_integer()) Fail(name, "expected an integer, found " + Describe(*v));
      if (!JsonToInt(*v, value)) Fail(name, "expected an integer from -2147483648 to 2147483647");
    }
  }
  void Field(const char* name, bool& value) override {
    if (auto* v = Take(name)) {
      if (!v->is_boolean()) Fail(name, "expected a bool, found " + Describe(*v));
      value = v->get<bool>();
    }
  }
  void Field(const char* name, std::string& value) override {
    if (auto* v = Take(name)) value = String(*v, name);
  }
  void Field(const char* name, Vec2& value) override {
    if (auto* v = Take(name)) {
      auto n = Numbers(*v, name, 2, 2);
      value = {n[0], n[1]};
    }
  }
  void Field(const char* name, Vec3& value) override {
    if (auto* v = Take(name)) {
      auto n = Numbers(*v, name, 3, 3);
      value = {n[0], n[1], n[2]};
    }
  }
  void Field(const char* name, Vec4& value) override {
    if (auto* v = Take(name)) value = ColorOf(*v, name);
  }
  void Field(const char* name, std::vector<float>& values) override {
    if (auto* v = Take(name)) values = Numbers(*v, name, 0, SIZE_MAX);
  }
  void Field(const char* name, SoundClip& clip) override {
    if (auto* v = Take(name)) {
      clip.Name = String(*v, name);
      if (!clip.Name.empty() && !SoundLibrary::Has(clip.Name)) Fail(name, "unknown sound clip \"" + clip.Name + "\"");
    }
  }
  void Field(const char* name, HandlerBinding& binding) override {
    auto* v = Take(name);
    if (!v) return;
    if (!v->is_object()) Fail(name, "expected {\"object\", \"component\", \"method\"}, found " + Describe(*v));
    for (auto& [key, value] : v->items()) {
      if (key != "object" && key != "component" && key != "method") Fail(name, "unknown key \"" + key + "\"");
      if (!value.is_string()) Fail(std::string(name) + "/" + key, "expected a string, found " + Describe(value));
    }
    binding.Object = v->value("object", "");
    binding.Component = v->value("component", "");
    binding.Method = v->value("method", "");
    if (binding.Component.empty() || binding.Method.empty()) Fail(name, "needs \"component\" and \"method\"");
    _handlers.push_back({&_owner, &binding, _path + "/" + name});
  }
  void Field(const char* name, SceneObject*& object) override {
    if (auto* v = Take(name)) {
      if (v->is_null()) return;
      Reference(String(*v, name), _path + "/" + name, "", [&object](SceneObject* o) {
        object = o;
        return true;
      });
    }
  }
  void Field(const char* name, std::vector<SceneObject*>& objects) override {
    auto* v = Take(name);
    if (!v) return;
    if (!v->is_array()) Fail(name, "expected an array of object names, found " + Describe(*v));
    objects.assign(v->size(), nullptr);
    for (size_t i = 0; i < v->size(); ++i) {
      std::string item = std::string(name) + "/" + std::to_string(i);
      Reference(String((*v)[i], item), _path + "/" + item, "", [&objects, i](SceneObject* o) {
        objects[i] = o;
        return true;
      });
    }
  }

  void Check(const char* name, bool valid, const char* expected) override {
    if (!valid) Fail(name, std::string("expected ") + expected);
  }

  // Keys no Reflect asked for.
  void CheckAllUsed() const {
    for (auto& [key, value] : _fields.items()) {
      if (!_used.count(key)) throw LoadError{_file, _path + "/" + key, "unknown field"};
    }
  }

 protected:
  void RequiredReference(const char* name, const std::string& needs, bool (*carries)(SceneObject*),
                         size_t count) override {
    std::string path = _path + "/" + name;
    size_t found = 0;
    for (size_t i = _firstReference; i < _references.size(); ++i) {
      auto& reference = _references[i];
      if (reference.path != path && reference.path.rfind(path + "/", 0) != 0) continue;
      reference.needs = needs;
      reference.carries = carries;
      ++found;
    }
    std::string what = needs.empty() ? "an object" : "an object with " + needs;
    if (found == 0) Fail(name, "required: the name of " + what);
    if (count > 0 && found != count) {
      Fail(name, "expected " + std::to_string(count) + " names, found " + std::to_string(found));
    }
  }
  void RequiredOnObject(const std::string& needs, bool (*carries)(SceneObject*)) override {
    _ownNeeds.push_back({&_owner, _path, needs, carries});
  }
  void EnumField(const char* name, int& value, const std::vector<const char*>& names) override {
    auto* v = Take(name);
    if (!v) return;
    std::string text = String(*v, name);
    for (size_t i = 0; i < names.size(); ++i) {
      if (text == names[i]) {
        value = static_cast<int>(i);
        return;
      }
    }
    std::string allowed;
    for (auto* n : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
    Fail(name, "unknown value \"" + text + "\" (one of " + allowed + ")");
  }
  void ComponentField(const char* name, const char* typeName, std::function<bool(SceneObject*)> assign) override {
    if (auto* v = Take(name)) {
      if (v->is_null()) return;
      Reference(String(*v, name), _path + "/" + name, typeName, std::move(assign));
    }
  }
  void ComponentArrayField(const char* name, const char* typeName, std::function<void(size_t)> resize,
                           std::function<bool(size_t, SceneObject*)> assign) override {
    auto* v = Take(name);
    if (!v) return;
    if (!v->is_array()) Fail(name, "expected an array of object names, found " + Describe(*v));
    resize(v->size());
    for (size_t i = 0; i < v->size(); ++i) {
      std::string item = std::string(name) + "/" + std::to_string(i);
      Reference(String((*v)[i], item), _path + "/" + item, typeName,
                [assign, i](SceneObject* o) { return assign(i, o); });
    }
  }

 private:
  const json* Take(const char* name) {
    auto it = _fields.find(name);
    if (it == _fields.end()) return nullptr;
    _used.insert(name);
    return &*it;
  }
  [[noreturn]] void Fail(const std::string& field, const std::string& message) const {
    throw LoadError{_file, _path + "/" + field, message};
  }
  float Number(const json& v, const std::string& field) const {
    if (!v.is_number()) Fail(field, "expected a number, found " + Describe(v));
    float number = 0.0f;
    if (!JsonToFloat(v, number)) Fail(field, "expected a number within the float range");
    return number;
  }
  std::string String(const json& v, const std::string& field) const {
    if (!v.is_string()) Fail(field, "expected a string, found " + Describe(v));
    if (v.get_ref<const std::string&>().size() > MaxTextLength) {
      Fail(field, "text longer than " + std::to_string(MaxTextLength) + " characters");
    }
    return v.get<std::string>();
  }
  std::vector<float> Numbers(const json& v, const std::string& field, size_t min, size_t max) const {
    bool sizeOk = v.is_array() && v.size() >= min && v.size() <= max;
    if (!sizeOk) {
      std::string want = min == max ? "an array of " + std::to_string(min) + " numbers" : "an array of numbers";
      Fail(field, "expected " + want + ", found " + Describe(v));
    }
    std::vector<float> numbers;
    for (size_t i = 0; i < v.size(); ++i) numbers.push_back(Number(v[i], field + "/" + std::to_string(i)));
    return numbers;
  }
  Vec4 ColorOf(const json& v, const std::string& field) const {
    if (v.is_string()) {
      static const std::regex hex("#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?");
      std::smatch m;
      std::string text = v.get<std::string>();
      if (!std::regex_match(text, m, hex)) Fail(field, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
      unsigned long rgb = std::stoul(m[1].str(), nullptr, 16);
      unsigned long alpha = m[2].matched ? std::stoul(m[2].str(), nullptr, 16) : 255;
      return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha / 255.0f};
    }
    auto n = Numbers(v, field, 3, 4);
    return {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
  }
  void Reference(std::string target, std::string path, std::string typeName, std::function<bool(SceneObject*)> assign) {
    _references.push_back({&_owner, std::move(target), std::move(path), std::move(typeName), std::move(assign)});
  }

  const std::string& _file;
  const json& _fields;
  std::string _path;
  SceneObject& _owner;
  std::vector<PendingReference>& _references;
  std::vector<PendingHandler>& _handlers;
  std::vector<PendingOwnNeed>& _ownNeeds;
  size_t _firstReference;  // this component's references come after it
  std::set<std::string> _used;
};

// Collects the named handlers a component declares.
class HandlerCollector final : public FieldBinder {
 public:
  std::map<std::string, std::function<void()>> handlers;

  void Handler(const char* name, std::function<void()> fn) override { handlers[name] = std::move(fn); }
};

// "Root/Child/Name", for messages.
std::string PathOf(const SceneObject& object) {
  std::string path = object.Name();
  for (const SceneObject* o = object.Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
  return path;
}

// Every live object of a scene by name, so that references are resolved without searching the
// scene once per reference.
class ObjectNames {
 public:
  explicit ObjectNames(const Scene& scene) {
    scene.ForEachObject([this](SceneObject& object) {
      if (!object.IsDestroyed()) _byName[object.Name()].push_back(&object);
    });
  }

  // The nearest object of that name: the owner itself or below it, then below each ancestor in
  // turn, then anywhere in the scene. So a prefab's own pieces win over same-named pieces of
  // other instances of it. Two objects of that name equally near make the name ambiguous:
  // nullptr, with both named in `ambiguity`. A name with "/" is a path below the owner or an
  // ancestor, first match.
  SceneObject* Nearest(const Scene& scene, SceneObject& owner, const std::string& target,
                       std::string& ambiguity) const {
    if (target.find('/') != std::string::npos) {
      for (SceneObject* o = &owner; o; o = o->Parent()) {
        if (auto* found = o->FindChild(target)) return found;
      }
      return scene.Find(target);
    }
    auto named = _byName.find(target);
    if (named == _byName.end()) return nullptr;
    const auto& candidates = named->second;
    if (candidates.size() == 1) return candidates.front();

    // How far up from the owner each candidate is first seen; the scene as a whole comes last.
    std::unordered_map<const SceneObject*, size_t> levelOf;
    size_t level = 0;
    for (SceneObject* o = &owner; o; o = o->Parent()) levelOf[o] = level++;
    size_t sceneLevel = level;
    SceneObject* best = nullptr;
    SceneObject* tie = nullptr;
    size_t bestLevel = SIZE_MAX;
    for (SceneObject* candidate : candidates) {
      size_t seenAt = sceneLevel;
      for (const SceneObject* o = candidate; o; o = o->Parent()) {
        auto it = levelOf.find(o);
        if (it != levelOf.end()) {
          seenAt = it->second;
          break;
        }
      }
      if (seenAt < bestLevel) {
        best = candidate;
        tie = nullptr;
        bestLevel = seenAt;
      } else if (seenAt == bestLevel && !tie) {
        tie = candidate;
      }
    }
    if (tie) {
      ambiguity = "ambiguous: \"" + PathOf(*best) + "\" and \"" + PathOf(*tie) + "\" are both named \"" + target + "\"";
      return nullptr;
    }
    return best;
  }

 private:
  std::unordered_map<std::string, std::vector<SceneObject*>> _byName;
};

const std::set<std::string> ObjectKeys = {"name",   "prefab",   "position",   "rotation", "scale",
                                          "active", "children", "components", "comment"};

// Places `over` on top of `base`: scalars replace, components merge field by field, children
// merge by name. Each value taken from `over` is entered in `map` (under `at`) with its origin.
json MergeObject(json base, const json& over, const OverSource& source, const std::string& at, SourceMap& map) {
  for (auto& [key, value] : over.items()) {
    if (key == "prefab") continue;
    if (key == "components" && value.is_object() && base.contains("components") && base["components"].is_object()) {
      for (auto& [component, fields] : value.items()) {
        std::string componentPath = "/components/" + component;
        auto& target = base["components"][component];
        if (target.is_object() && fields.is_object()) {
          for (auto& [field, fieldValue] : fields.items()) {
            target[field] = fieldValue;
            CopyOrigin(map, at + componentPath + "/" + field, source, componentPath + "/" + field);
          }
        } else {
          target = fields;
          CopyOrigin(map, at + componentPath, source, componentPath);
        }
      }
    } else if (key == "children" && value.is_array() && base.contains("children") && base["children"].is_array()) {
      auto& children = base["children"];
      // The first base child of each name, found by lookup: a merge stays linear in the children.
      std::unordered_map<std::string, size_t> firstNamed;
      for (size_t i = children.size(); i-- > 0;) {
        auto name = children[i].is_object() ? children[i].find("name") : children[i].end();
        if (children[i].is_object() && name != children[i].end() && name->is_string()) {
          firstNamed[name->get<std::string>()] = i;
        }
      }
      for (size_t j = 0; j < value.size(); ++j) {
        const json& child = value[j];
        std::string childPath = "/children/" + std::to_string(j);
        auto name = child.is_object() ? child.find("name") : child.end();
        bool mergeable = child.is_object() && name != child.end() && name->is_string() && !child.contains("prefab");
        auto same = mergeable ? firstNamed.find(name->get<std::string>()) : firstNamed.end();
        if (same != firstNamed.end()) {
          OverSource childSource{[&source, childPath](const std::string& rest) { return source.at(childPath + rest); },
                                 [&source, childPath](const std::string& rest, const auto& each) {
                                   if (source.below) source.below(childPath + rest, each);
                                 }};
          children[same->second] = MergeObject(std::move(children[same->second]), child, childSource,
                                               at + "/children/" + std::to_string(same->second), map);
        } else {
          CopyOrigin(map, at + "/children/" + std::to_string(children.size()), source, childPath);
          children.push_back(child);
        }
      }
    } else {
      base[key] = value;
      CopyOrigin(map, at + "/" + key, source, "/" + key);
    }
  }
  return base;
}

class SceneBuilder {
 public:
  SceneBuilder(const SceneFile& files, const ComponentRegistry& registry, std::string file)
      : _files(files), _registry(registry), _file(std::move(file)) {}

  void BuildAll(Scene& scene, const json& document) {
    if (!document.is_object()) throw LoadError{_file, "", "expected an object with \"objects\""};
    for (auto& [key, value] : document.items()) {
      if (key != "objects" && key != "comment") throw LoadError{_file, "/" + key, "unknown key"};
    }
    auto objects = document.find("objects");
    if (objects == document.end() || !objects->is_array()) throw LoadError{_file, "/objects", "expected an array"};
    try {
      for (size_t i = 0; i < objects->size(); ++i) {
        BuildObject(scene, nullptr, (*objects)[i], "/objects/" + std::to_string(i), 0, 0);
      }
      CheckOwnNeeds();
      ResolveReferences(scene);
      ResolveHandlers(scene);
      CheckBuiltComponents();
    } catch (const LoadError& error) {
      throw Located(error);
    }
    CheckDynamicBodies();
  }

  // One object tree into a scene that is already running; on a problem the part built so far is
  // destroyed before the error goes up.
  SceneObject& BuildInto(Scene& scene, const json& placed) {
    _origins[""] = Origin{_file, "", "", "", true};
    try {
      BuildObject(scene, nullptr, placed, "", 0, 0);
      CheckOwnNeeds();
      ResolveReferences(scene);
      ResolveHandlers(scene);
      CheckBuiltComponents();
    } catch (const LoadError& error) {
      if (_lastRoot) scene.Destroy(*_lastRoot);
      throw Located(error);
    }
    return *_lastRoot;
  }

 private:
  // The object a placement stands for: its prefab (expanded in turn) with the placement's values
  // over it. `map` receives where each part of the result was written.
  json Expand(const json& object, const OverSource& source, int depth, SourceMap& map) {
    Origin placement = source.at("");
    auto prefab = object.find("prefab");
    if (!prefab->is_string()) throw ErrorAt(placement, "/prefab", "expected a string");
    std::string name = prefab->get<std::string>();
    if (depth > 8) throw ErrorAt(placement, "/prefab", "prefabs nest too deep (a prefab placing itself?)");
    auto file = _files.PrefabPath(name);
    if (file.empty()) throw ErrorAt(placement, "/prefab", "bad prefab name \"" + name + "\"");
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) {
      throw ErrorAt(placement, "/prefab", "no prefab \"" + name + "\" (no file " + file.string() + ")");
    }
    const json* read = nullptr;
    Origin inside{file.string(), "", "", "", false};
    try {
      read = &PrefabFile(file);
    } catch (const LoadError& error) {
      inside.placedBy = PlacerOf(object, nullptr, name, placement);
      inside.scene = SceneObjectOf(placement, inside.placedBy);
      throw ErrorAt(inside, error.path, error.message);
    }
    inside.placedBy = PlacerOf(object, read, name, placement);
    inside.scene = SceneObjectOf(placement, inside.placedBy);
    if (!read->is_object()) throw ErrorAt(inside, "", "expected an object, found " + Describe(*read));
    json base;
    if (read->contains("prefab")) {
      OverSource asRead{[&inside](const std::string& rest) { return inside.At(rest); }, nullptr};
      base = Expand(*read, asRead, depth + 1, map);
    } else {
      base = *read;
      AssignOrigin(map, "", inside);
    }
    return MergeObject(std::move(base), object, source, "", map);
  }

  // "NAME" at FILE: PATH of a placement, for messages about what it placed; empty when code
  // placed it.
  static std::string PlacerOf(const json& object, const json* prefab, const std::string& prefabName,
                              const Origin& placement) {
    if (placement.byCode) return "";
    std::string name = prefabName;
    auto own = object.find("name");
    if (own != object.end() && own->is_string()) {
      name = own->get<std::string>();
    } else if (prefab && prefab->is_object() && prefab->contains("name") && (*prefab)["name"].is_string()) {
      name = (*prefab)["name"].get<std::string>();
    }
    if (name.size() > MaxNameLength) name = name.substr(0, MaxNameLength) + "...";
    return "\"" + name + "\" at " + placement.Where();
  }
  // The scene's own object a chain of placements starts from, when it is not the direct placer.
  static std::string SceneObjectOf(const Origin& placement, const std::string& placedBy) {
    if (placement.placedBy.empty()) return "";  // the placement is the scene's own
    std::string top = placement.scene.empty() ? placement.placedBy : placement.scene;
    return top == placedBy ? "" : top;
  }

  // Where the value at an expanded path was written: the entry of its longest listed prefix.
  Origin OriginAt(const std::string& path) const {
    std::string prefix = path;
    while (true) {
      auto it = _origins.find(prefix);
      if (it != _origins.end()) {
        if (it->second.byCode) return {_file, path, "", "", true};
        return it->second.At(path.substr(prefix.size()));
      }
      if (prefix.empty()) break;
      prefix.erase(prefix.rfind('/'));
    }
    return {_file, path, "", "", false};
  }

  // A problem found at an expanded path, moved to where its value was written.
  LoadError Located(const LoadError& error) const {
    if (error.located) return error;
    return ErrorAt(OriginAt(error.path), "", error.message);
  }

  // Each prefab file is read once a load, however often it is placed.
  const json& PrefabFile(const std::filesystem::path& file) {
    auto it = _prefabFiles.find(file.string());
    if (it != _prefabFiles.end()) return it->second;
    return _prefabFiles.emplace(file.string(), ReadJson(file, file.string())).first->second;
  }

  // `depth` counts prefab placements (a prefab placing itself ends there), `level` objects inside
  // objects.
  void BuildObject(Scene& scene, SceneObject* parent, const json& placed, const std::string& path, int depth,
                   int level) {
    if (!placed.is_object()) throw LoadError{_file, path, "expected an object, found " + Describe(placed)};
    if (level >= MaxObjectDepth) {
      throw LoadError{_file, path, "objects nested more than " + std::to_string(MaxObjectDepth) + " deep"};
    }
    if (++_objectCount > MaxObjectsPerScene) {
      throw LoadError{
          _file, path,
          "more than " + std::to_string(MaxObjectsPerScene) + " objects (prefabs counted with their pieces)"};
    }
    bool isPrefab = placed.contains("prefab");
    json expanded;
    if (isPrefab) {
      SourceMap map;
      OverSource placement{[this, &path](const std::string& rest) { return OriginAt(path + rest); },
                           [this, &path](const std::string& rest, const auto& each) {
                             std::string from = path + rest + "/";
                             for (auto it = _origins.lower_bound(from);
                                  it != _origins.end() && it->first.compare(0, from.size(), from) == 0; ++it) {
                               each(it->first.substr(from.size() - 1), it->second);
                             }
                           }};
      expanded = Expand(placed, placement, depth, map);
      // The expansion says afresh where everything under the placement comes from.
      _origins.erase(_origins.lower_bound(path), _origins.lower_bound(path + "0"));
      for (auto& [relative, origin] : map) _origins[path + relative] = std::move(origin);
    }
    const json& object = isPrefab ? expanded : placed;
    for (auto& [key, value] : object.items()) {
      if (!ObjectKeys.count(key)) throw LoadError{_file, path + "/" + key, "unknown key"};
    }
    auto name = object.find("name");
    if (name == object.end() || !name->is_string()) throw LoadError{_file, path + "/name", "expected a string"};
    if (name->get_ref<const std::string&>().size() > MaxNameLength) {
      throw LoadError{_file, path + "/name", "longer than " + std::to_string(MaxNameLength) + " characters"};
    }

    SceneObject& created = scene.CreateObject(name->get<std::string>(), parent);
    if (!parent) _lastRoot = &created;
    Transform& transform = created.GetTransform();
    auto member = [&object](const char* key) -> const json* {
      auto it = object.find(key);
      return it == object.end() ? nullptr : &*it;
    };
    if (auto* v = member("position")) transform.SetLocalPosition(Vector(*v, path + "/position"));
    if (auto* v = member("rotation")) transform.SetLocalEulerAngles(Vector(*v, path + "/rotation"));
    if (auto* v = member("scale")) transform.SetLocalScale(Vector(*v, path + "/scale"));
    if (auto* v = member("active")) {
      if (!v->is_boolean()) throw LoadError{_file, path + "/active", "expected a bool"};
      created.SetInitialActive(v->get<bool>());
    }
    if (auto* v = member("components")) BuildComponents(created, *v, path + "/components");
    if (auto* children = member("children")) {
      if (!children->is_array()) throw LoadError{_file, path + "/children", "expected an array"};
      for (size_t i = 0; i < children->size(); ++i) {
        // Children of a prefab's object count one level deeper, so a prefab placing itself among
        // its own children is caught by the nesting limit.
        BuildObject(scene, &created, (*children)[i], path + "/children/" + std::to_string(i),
                    isPrefab ? depth + 1 : depth, level + 1);
      }
    }
  }

  void BuildComponents(SceneObject& object, const json& components, const std::string& path) {
    if (!components.is_object()) throw LoadError{_file, path, "expected an object of components"};
    for (auto& [className, fields] : components.items()) {
      std::string componentPath = path + "/" + className;
      auto component = _registry.Create(className);
      if (!component) throw LoadError{_file, componentPath, "unknown component"};
      if (!fields.is_object()) throw LoadError{_file, componentPath, "expected an object of fields"};
      Component* raw = object.AddComponent(std::move(component));
      JsonFieldBinder binder(_file, fields, componentPath, object, _references, _handlers, _ownNeeds);
      raw->Reflect(binder);
      binder.CheckAllUsed();
      _built.push_back({raw, componentPath});
    }
  }

  class BuiltCheck final : public SceneCheck {
   public:
    BuiltCheck(const std::string& file, const std::string& path) : _file(file), _path(path) {}
    void Require(const std::string& field, bool valid, const std::string& message) override {
      if (!valid) throw LoadError{_file, field.empty() ? _path : _path + "/" + field, message};
    }

   private:
    const std::string& _file;
    const std::string& _path;
  };

  void CheckBuiltComponents() const {
    for (const auto& [component, path] : _built) {
      BuiltCheck check(_file, path);
      component->CheckBuilt(check);
    }
  }

  // The scene's file and the top-level object holding the first body past the limit: the fault
  // is the scene's, however many of its bodies a prefab brings.
  void CheckDynamicBodies() const {
    size_t dynamic = 0;
    for (const auto& [component, path] : _built) {
      auto* body = dynamic_cast<const RigidBody*>(component);
      if (!body || body->IsKinematic || ++dynamic <= MaxDynamicBodies) continue;
      const std::string top = "/objects/";
      std::string object = path.rfind(top, 0) == 0 ? path.substr(0, path.find('/', top.size())) : "";
      throw LoadError{_file, object,
                      "more than " + std::to_string(MaxDynamicBodies) +
                          " dynamic bodies (rigid bodies not kinematic, those of prefabs and inactive objects "
                          "included): more than a phone steps in time"};
    }
  }

  Vec3 Vector(const json& v, const std::string& path) const {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
      throw LoadError{_file, path, "expected an array of 3 numbers, found " + Describe(v)};
    }
    Vec3 vector{0.0f};
    for (int i = 0; i < 3; ++i) {
      if (!JsonToFloat(v[i], vector[i])) {
        throw LoadError{_file, path + "/" + std::to_string(i), "expected a number within the float range"};
      }
    }
    return vector;
  }

  SceneObject* FindNearest(const Scene& scene, SceneObject& owner, const std::string& target, const std::string& path) {
    if (!_names) _names = std::make_unique<ObjectNames>(scene);
    std::string ambiguity;
    SceneObject* found = _names->Nearest(scene, owner, target, ambiguity);
    if (!ambiguity.empty()) throw LoadError{_file, path, ambiguity};
    return found;
  }

  // Before the references: an object without its own body is told where the body is missing,
  // not at every reference that needs the body too.
  void CheckOwnNeeds() const {
    for (auto& need : _ownNeeds) {
      if (!need.carries(need.owner)) throw LoadError{_file, need.path, "needs " + need.needs + " on its own object"};
    }
  }

  void ResolveReferences(Scene& scene) {
    for (auto& reference : _references) {
      SceneObject* target = FindNearest(scene, *reference.owner, reference.target, reference.path);
      if (!target) throw LoadError{_file, reference.path, "no object named \"" + reference.target + "\""};
      if (!reference.assign(target)) {
        std::string type = !reference.needs.empty()      ? reference.needs
                           : !reference.typeName.empty() ? ComponentRegistry::ClassName(reference.typeName.c_str())
                                                         : "component of the field's type";
        throw LoadError{_file, reference.path, "object \"" + reference.target + "\" has no " + type};
      }
      if (reference.carries && !reference.carries(target)) {
        throw LoadError{_file, reference.path,
                        "object \"" + reference.target + "\" lacks what the field needs: " + reference.needs};
      }
    }
  }

  void ResolveHandlers(Scene& scene) {
    for (auto& pending : _handlers) {
      HandlerBinding& binding = *pending.binding;
      Component* target = FindHandlerTarget(scene, *pending.owner, binding, pending.path);
      HandlerCollector collector;
      target->Reflect(collector);
      auto it = collector.handlers.find(binding.Method);
      if (it == collector.handlers.end()) {
        throw LoadError{_file, pending.path, binding.Component + " has no handler \"" + binding.Method + "\""};
      }
      // A button may outlive the component it calls (that object destroyed): then it does nothing.
      binding.Invoke = target->WhileAlive(it->second);
    }
  }

  Component* FindHandlerTarget(Scene& scene, SceneObject& owner, const HandlerBinding& binding,
                               const std::string& path) {
    auto matches = [&](SceneObject& object) -> Component* {
      for (auto& component : object.Components()) {
        if (component->TypeName() == binding.Component) return component.get();
      }
      return nullptr;
    };
    if (!binding.Object.empty()) {
      SceneObject* object = FindNearest(scene, owner, binding.Object, path + "/object");
      if (!object) throw LoadError{_file, path + "/object", "no object named \"" + binding.Object + "\""};
      if (auto* found = matches(*object)) return found;
      throw LoadError{_file, path, "object \"" + binding.Object + "\" has no " + binding.Component};
    }
    Component* found = nullptr;
    scene.ForEachObject([&](SceneObject& object) {
      if (!found) found = matches(object);
    });
    if (!found) throw LoadError{_file, path, "no " + binding.Component + " in the scene"};
    return found;
  }

  const SceneFile& _files;
  const ComponentRegistry& _registry;
  std::string _file;
  SceneObject* _lastRoot = nullptr;
  size_t _objectCount = 0;
  std::map<std::string, json> _prefabFiles;
  std::map<std::string, Origin> _origins;  // expanded path -> where it was written, for placed prefabs
  std::unique_ptr<ObjectNames> _names;     // built once every object is there
  std::vector<JsonFieldBinder::PendingReference> _references;
  std::vector<JsonFieldBinder::PendingHandler> _handlers;
  std::vector<JsonFieldBinder::PendingOwnNeed> _ownNeeds;
  std::vector<std::pair<const Component*, std::string>> _built;  // with their JSON paths
};

std::string FormatError(const LoadError& error) {
  std::string text =
      error.path.empty() ? error.file + ": " + error.message : error.file + ": " + error.path + ": " + error.message;
  return error.placedBy.empty() ? text : text + " (" + error.placedBy + ")";
}

}  // namespace

SceneFile::SceneFile(Engine& engine, const ComponentRegistry& registry, std::filesystem::path assetsRoot)
    : _engine(engine), _registry(registry), _assetsRoot(std::move(assetsRoot)) {}

std::filesystem::path SceneFile::PathOf(const std::string& sceneName) const {
  const std::string prefix = "Scenes/";
  if (sceneName.rfind(prefix, 0) != 0) return {};
  std::string rest = sceneName.substr(prefix.size());
  if (!IsSafeAssetName(rest)) return {};
  return _assetsRoot / "scenes" / (rest + ".json");
}

bool SceneFile::Exists(const std::string& sceneName) const {
  auto file = PathOf(sceneName);
  std::error_code error;
  return !file.empty() && std::filesystem::is_regular_file(file, error);
}

std::filesystem::path SceneFile::PrefabPath(const std::string& prefabName) const {
  if (!IsSafeAssetName(prefabName)) return {};
  return _assetsRoot / "prefabs" / (prefabName + ".json");
}

std::unique_ptr<Scene> SceneFile::Load(const std::string& sceneName, std::string& error) const {
  auto file = PathOf(sceneName);
  if (file.empty()) {
    error = "unknown scene \"" + sceneName + "\" (scene names look like \"Scenes/Levels/Level7\")";
    return nullptr;
  }
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) {
    error = file.string() + ": unknown scene \"" + sceneName + "\" (no such file)";
    return nullptr;
  }
  try {
    return Build(sceneName, ReadJson(file, file.string()), file.string(), error);
  } catch (const LoadError& e) {
    error = FormatError(e);
    return nullptr;
  } catch (const std::exception& e) {
    // The file system's own refusals (a name too long, a folder that cannot be read).
    error = file.string() + ": " + e.what();
    return nullptr;
  }
}

std::unique_ptr<Scene> SceneFile::Build(const std::string& sceneName, const nlohmann::json& document,
                                        const std::string& displayPath, std::string& error) const {
  auto scene = std::make_unique<Scene>(_engine, sceneName);
  try {
    SceneBuilder builder(*this, _registry, displayPath);
    builder.BuildAll(*scene, document);
  } catch (const LoadError& e) {
    error = FormatError(e);
    return nullptr;
  }
  return scene;
}

SceneObject* SceneFile::Instantiate(Scene& scene, const std::string& prefabName, std::string& error) const {
  auto file = PrefabPath(prefabName);
  if (file.empty()) {
    error = "bad prefab name \"" + prefabName + "\"";
    return nullptr;
  }
  try {
    SceneBuilder builder(*this, _registry, file.string());
    return &builder.BuildInto(scene, {{"name", prefabName}, {"prefab", prefabName}});
  } catch (const LoadError& e) {
    error = FormatError(e);
    return nullptr;
  }
}

}  // namespace engine
