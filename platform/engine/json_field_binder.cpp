/*
 * Fills a component's fields from its JSON object and turns a bad value into a LoadError that
 * carries the file and the path of the field. BindFields hands a binder to the component's
 * Reflect, whose calls look up their keys through Take and then check and convert what they find.
 * An absent key leaves the field at the value it had. Names of other objects are not looked up
 * here: they are queued in the SceneReferences lists with a callback that stores the object. Once
 * Reflect returns, keys that nothing asked for are refused.
 */
#include "platform/engine/json_field_binder.h"

#include "platform/audio/sound_library.h"
#include "platform/engine/scene_file_limits.h"
#include "platform/engine/scene_file_reading.h"
#include "platform/engine/scene_references.h"
#include "platform/scene/field_binder.h"
#include "platform/system/json_text.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <regex>
#include <set>
#include <vector>

namespace engine::SceneLoad {
namespace {

using nlohmann::json;

// Fields of one component's JSON object, read by the component's Reflect.
class JsonFieldBinder final : public FieldBinder {
 public:
  // The file name, the JSON and the three lists are held by reference, so they must outlive the
  // binder. The lists are shared between components: if 7 references are queued already, this
  // component's own start at index 7.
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
      // A value written as 3.0 is a floating-point number to the JSON library, so it is refused
      // although it is whole.
      if (!v->is_number_integer()) Fail(name, "expected an integer, found " + Describe(*v));
      // Being an integer is not enough: 3000000000 passes the test above but does not fit an int.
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
      // An empty name is accepted without a lookup; any other must be in the library.
      if (!clip.Name.empty() && !SoundLibrary::Has(clip.Name)) Fail(name, "unknown sound clip \"" + clip.Name + "\"");
    }
  }
  void Field(const char* name, HandlerBinding& binding) override {
    auto* v = Take(name);
    if (!v) return;
    if (!v->is_object()) Fail(name, "expected {\"object\", \"component\", \"method\"}, found " + Describe(*v));
    // Keys are checked before the values are read, so a misspelt "methd" is reported by its own
    // name and not as a missing method.
    for (auto& [key, value] : v->items()) {
      if (key != "object" && key != "component" && key != "method") Fail(name, "unknown key \"" + key + "\"");
      if (!value.is_string()) Fail(std::string(name) + "/" + key, "expected a string, found " + Describe(value));
    }
    // A missing key reads as an empty string, so missing and empty are treated alike. Only
    // "object" may be left out.
    binding.Object = v->value("object", "");
    binding.Component = v->value("component", "");
    binding.Method = v->value("method", "");
    if (binding.Component.empty() || binding.Method.empty()) Fail(name, "needs \"component\" and \"method\"");
    // The address of the component's own field is queued, so the component must stay where it is
    // until the handlers have been dealt with.
    _handlers.push_back({&_owner, &binding, _path + "/" + name});
  }
  void Field(const char* name, SceneObject*& object) override {
    if (auto* v = Take(name)) {
      // A null queues nothing and leaves the pointer alone, yet its key counts as used.
      // RequiredReference would then find no reference for this field.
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
    // The list gets its full length before any name is queued. Each callback writes to its own
    // index, so the order of the names is kept whatever order the callbacks run in, and a slot
    // stays null until its callback has run.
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
  // Works on references already queued, so Reflect must bind the field before it requires it. The
  // need and its test are attached to each match for use when the name is resolved.
  void RequiredReference(const char* name, const std::string& needs, bool (*carries)(SceneObject*),
                         size_t count) override {
    std::string path = _path + "/" + name;
    size_t found = 0;
    for (size_t i = _firstReference; i < _references.size(); ++i) {
      auto& reference = _references[i];
      // Matches the field itself or an item below it: for "doors" both "doors" and "doors/1"
      // count, but "doorsteps" does not, because of the added slash.
      if (reference.path != path && reference.path.rfind(path + "/", 0) != 0) continue;
      reference.needs = needs;
      reference.carries = carries;
      ++found;
    }
    std::string what = needs.empty() ? "an object" : "an object with " + needs;
    if (found == 0) Fail(name, "required: the name of " + what);
    // A count of 0 accepts one or more names; any other count must be met exactly.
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
        // The position in the list becomes the value: with the names "left" and "right", the text
        // "right" stores 1. The list must therefore follow the enum's values from 0 up.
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
    // The slots must exist before a callback can assign to one of them by index.
    resize(v->size());
    for (size_t i = 0; i < v->size(); ++i) {
      std::string item = std::string(name) + "/" + std::to_string(i);
      Reference(String((*v)[i], item), _path + "/" + item, typeName,
                [assign, i](SceneObject* o) { return assign(i, o); });
    }
  }

 private:
  // Finds a key and marks it as used, even if its value is refused later. The pointer leads into
  // the component's JSON, and null means that the key is absent.
  const json* Take(const char* name) {
    auto it = _fields.find(name);
    if (it == _fields.end()) return nullptr;
    _used.insert(name);
    return &*it;
  }
  // Never returns, which is why callers go straight on to use the value after a failed check.
  [[noreturn]] void Fail(const std::string& field, const std::string& message) const {
    throw LoadError{_file, _path + "/" + field, message};
  }
  float Number(const json& v, const std::string& field) const {
    if (!v.is_number()) Fail(field, "expected a number, found " + Describe(v));
    float number = 0.0f;
    // A number such as 1e300 is valid JSON but too large for a float.
    if (!JsonToFloat(v, number)) Fail(field, "expected a number within the float range");
    return number;
  }
  std::string String(const json& v, const std::string& field) const {
    if (!v.is_string()) Fail(field, "expected a string, found " + Describe(v));
    // The length is checked on the stored string, so an overlong text is refused before it is
    // copied.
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
    // The index joins the path, so a bad third number in "size" is reported at "size/2".
    for (size_t i = 0; i < v.size(); ++i) numbers.push_back(Number(v[i], field + "/" + std::to_string(i)));
    return numbers;
  }
  Vec4 ColorOf(const json& v, const std::string& field) const {
    if (v.is_string()) {
      static const std::regex hex("#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?");
      std::smatch m;
      std::string text = v.get<std::string>();
      if (!std::regex_match(text, m, hex)) Fail(field, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
      // The six digits are read as one number and split by shifts: "#ff8000" gives 255, 128 and 0,
      // stored as 1, about 0.502 and 0. Without the last two digits alpha is 255, which is fully
      // opaque.
      unsigned long rgb = std::stoul(m[1].str(), nullptr, 16);
      unsigned long alpha = m[2].matched ? std::stoul(m[2].str(), nullptr, 16) : 255;
      return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha / 255.0f};
    }
    // Numbers in an array are taken as they stand, without dividing by 255 or clamping; a missing
    // fourth means an alpha of 1.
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

}  // namespace

void BindFields(Component& component, SceneObject& owner, const json& fields, const std::string& file,
                const std::string& path, SceneReferences& references) {
  JsonFieldBinder binder(file, fields, path, owner, references.References(), references.Handlers(),
                         references.OwnNeeds());
  // Reflect must run first, since it is what marks the keys as used.
  component.Reflect(binder);
  binder.CheckAllUsed();
}

}  // namespace engine::SceneLoad
