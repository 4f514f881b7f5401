#pragma once
#include "platform/scene/math.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class SceneObject;

// A sound clip named in a scene file ("portal", "goal"); the audio layer plays it by name.
struct SoundClip {
  std::string Name;
  bool IsSet() const { return !Name.empty(); }
};

// A call bound in a scene file to a named handler of a component: a button's click, a toggle's
// value-changed. Resolved when the scene is built.
struct HandlerBinding {
  std::string Object;     // the target object's name or path; empty: the first such component
  std::string Component;  // the component's class name
  std::string Method;     // a handler the component declares in Reflect
  std::function<void()> Invoke;

  bool IsBound() const { return static_cast<bool>(Invoke); }
  void operator()() const {
    if (Invoke) Invoke();
  }
};

// What a component checks once a scene file is built whole, its references resolved and before
// anything wakes: rules that look beyond its own fields (one level controller a scene, an object
// it names left inactive). The game's load and the designer's `check` refuse the same scenes.
//
//   void CheckBuilt(engine::SceneCheck& check) const override {
//     check.Require("Goal", Goal->ActiveInHierarchy(), "names an inactive object: the goal is never hit");
//   }
class SceneCheck {
 public:
  virtual ~SceneCheck() = default;
  // Refuses the scene with the field's JSON path (an empty field: the component's own path).
  virtual void Require(const std::string& field, bool valid, const std::string& message) = 0;
};

// The visitor a component declares its designer-set fields and named handlers to:
//
//   void Reflect(FieldBinder& f) override {
//     f.Field("HideFrameTop", HideFrameTop);
//     f.Field("Sensor", Sensor);                    // SceneObject*, by name in the scene file
//     f.Field("CubeSide", CubeSide, CubeSideNames); // an enumeration, by name
//     f.Handler("ButtonNextClicked", [this] { ButtonNextClicked(); });
//   }
//
// A reference a component cannot work without, and what its object must carry:
//
//   f.Field("Ball", Ball, engine::Require<BallBehaviour, RigidBody>());  // SceneObject*
//   f.Field("ScoreText", ScoreText, engine::Require<>());                // Text*: a Text it is
//   f.Field("StarOn", StarOn, engine::Require<>(3));                     // exactly three entries
//   f.Field("SignInPanel", SignInPanel, engine::Require<engine::InChildren<engine::Text>>());
//                                                  // a Text on the object or one of its descendants
//
// The scene load refuses a scene that leaves such a field unset (absent or null), names an object
// without one of the components, or (with a count) lists another number of entries.
template <class... Needs>
struct Require {
  explicit Require(size_t count = 0) : Count(count) {}
  size_t Count;
};
template <class T>
struct InChildren {};

// Components a component cannot work without on its own object:
//
//   f.NeedsOnObject<engine::RigidBody>();
//
// The scene load refuses an object that lacks one of them once the object is built, so the
// needed one may come later in the object's components or from its prefab.

// Designer values a component accepts, declared after their Field in Reflect:
//
//   f.Field("Level", Level);
//   f.Check("Level", Level >= 0 && Level <= Game::LevelCount, "a level number from 1 to 48, or 0");
//
// The scene load refuses a value that fails, with the field's JSON path and the expectation.
//
// The scene loader sets the values from JSON; other binders only collect names or handlers, so
// every visit does nothing unless a binder overrides it.
class FieldBinder {
 public:
  virtual ~FieldBinder() = default;

  virtual void Field(const char*, float&) {}
  virtual void Field(const char*, int&) {}
  virtual void Field(const char*, bool&) {}
  virtual void Field(const char*, std::string&) {}
  virtual void Field(const char*, Vec2&) {}
  virtual void Field(const char*, Vec3&) {}
  // Colours: "#rrggbb", "#rrggbbaa" or [r, g, b, a] in 0..1.
  virtual void Field(const char*, Vec4&) {}
  virtual void Field(const char*, std::vector<float>&) {}
  virtual void Field(const char*, SoundClip&) {}
  virtual void Field(const char*, HandlerBinding&) {}
  virtual void Field(const char*, SceneObject*&) {}
  virtual void Field(const char*, std::vector<SceneObject*>&) {}

  template <class E>
  requires std::is_enum_v<E>
  void Field(const char* name, E& value, std::initializer_list<const char*> names) {
    int number = static_cast<int>(value);
    EnumField(name, number, std::vector<const char*>(names));
    value = static_cast<E>(number);
  }

  // A component on the named object: `Canvas` of type CanvasBehaviour*.
  // (SceneObject is ruled out first: it is incomplete here, and has its own overload.)
  template <class T>
  requires(!std::is_same_v<T, SceneObject> && std::is_base_of_v<Component, T>) void Field(const char* name,
                                                                                          T*& component) {
    ComponentField(name, typeid(T).name(), [&component](SceneObject* object) -> bool {
      component = object ? FindOn<T>(object) : nullptr;
      return !object || component;
    });
  }
  template <class T>
  requires(!std::is_same_v<T, SceneObject> && std::is_base_of_v<Component, T>) void Field(const char* name,
                                                                                          std::vector<T*>& components) {
    ComponentArrayField(
        name, typeid(T).name(), [&components](size_t count) { components.assign(count, nullptr); },
        [&components](size_t i, SceneObject* object) -> bool {
          components[i] = FindOn<T>(object);
          return components[i] != nullptr;
        });
  }

  // Required references (see Require above).
  template <class... Needs>
  void Field(const char* name, SceneObject*& object, Require<Needs...> require) {
    Field(name, object);
    RequiredReference(name, NeedsText<Needs...>(), CarriesAll<Needs...>, require.Count);
  }
  template <class... Needs>
  void Field(const char* name, std::vector<SceneObject*>& objects, Require<Needs...> require) {
    Field(name, objects);
    RequiredReference(name, NeedsText<Needs...>(), CarriesAll<Needs...>, require.Count);
  }
  template <class T, class... Needs>
  requires(!std::is_same_v<T, SceneObject> &&
           std::is_base_of_v<Component, T>) void Field(const char* name, T*& component, Require<Needs...> require) {
    Field(name, component);
    RequiredReference(name, NeedsText<T, Needs...>(), CarriesAll<Needs...>, require.Count);
  }
  template <class T, class... Needs>
  requires(!std::is_same_v<T, SceneObject> && std::is_base_of_v<Component, T>) void Field(const char* name,
                                                                                          std::vector<T*>& components,
                                                                                          Require<Needs...> require) {
    Field(name, components);
    RequiredReference(name, NeedsText<T, Needs...>(), CarriesAll<Needs...>, require.Count);
  }

  // Needs on the component's own object (see NeedsOnObject above).
  template <class... Needs>
  void NeedsOnObject() {
    RequiredOnObject(NeedsText<Needs...>(), CarriesAll<Needs...>);
  }

  // A designer value's own rule (see Check above); `expected` says what is accepted.
  virtual void Check(const char*, bool, const char*) {}

  // A parameterless handler a scene can bind to (HandlerBinding).
  virtual void Handler(const char*, std::function<void()>) {}

 protected:
  // The field's references must be set, `count` of them unless 0, each to an object for which
  // `carries` is true; `needs` names the components for messages ("BallBehaviour, RigidBody").
  virtual void RequiredReference(const char*, const std::string&, bool (*)(SceneObject*), size_t) {}
  // The component's own object must be one for which `carries` is true once it is built.
  virtual void RequiredOnObject(const std::string&, bool (*)(SceneObject*)) {}

  virtual void EnumField(const char*, int&, const std::vector<const char*>&) {}
  // `assign` takes the resolved object (or nullptr for an unset field) and says whether the
  // object carried the component.
  virtual void ComponentField(const char*, const char*, std::function<bool(SceneObject*)>) {}
  virtual void ComponentArrayField(const char*, const char*, std::function<void(size_t)>,
                                   std::function<bool(size_t, SceneObject*)>) {}

 private:
  template <class T>
  static T* FindOn(SceneObject* object);
  template <class Need>
  struct Carrying;
  template <class... Needs>
  static bool CarriesAll(SceneObject* object);
  template <class... Needs>
  static std::string NeedsText();
};

}  // namespace engine

#include "platform/scene/component_registry.h"
#include "platform/scene/scene_object.h"

template <class T>
T* engine::FieldBinder::FindOn(SceneObject* object) {
  return object->GetComponent<T>();
}

template <class Need>
struct engine::FieldBinder::Carrying {
  static bool By(SceneObject* object) { return object->GetComponent<Need>() != nullptr; }
  static std::string Name() { return ComponentRegistry::ClassName(typeid(Need)); }
};
template <class T>
struct engine::FieldBinder::Carrying<engine::InChildren<T>> {
  // Inactive descendants count: a panel's text is there while the panel is hidden.
  static bool By(SceneObject* object) { return object->GetComponentInChildren<T>(true) != nullptr; }
  static std::string Name() { return ComponentRegistry::ClassName(typeid(T)) + " on it or a child"; }
};

template <class... Needs>
bool engine::FieldBinder::CarriesAll([[maybe_unused]] SceneObject* object) {
  return (... && Carrying<Needs>::By(object));
}

template <class... Needs>
std::string engine::FieldBinder::NeedsText() {
  std::string text;
  ((text += (text.empty() ? "" : ", ") + Carrying<Needs>::Name()), ...);
  return text;
}
