#pragma once
#include "platform/scene/component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

// Builds components by class name for the scene files. Each layer registers its own components
// (RegisterPhysicsComponents, RegisterUiComponents, ...), the engine all of them
// (platform/engine/engine_components.h); the game registers its own at start-up.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  // Registers T under its class name without namespaces ("GoalBehaviour"), the name scene files
  // use. A second class of the same name is a programming error: std::logic_error naming it.
  template <class T>
  requires std::is_base_of_v<Component, T>
  void Register() {
    Add(ClassName(typeid(T)), [] { return std::make_unique<T>(); });
  }
  bool Has(const std::string& name) const { return _factories.count(name) > 0; }
  // nullptr for an unknown name.
  std::unique_ptr<Component> Create(const std::string& name) const;
  std::vector<std::string> Names() const;

  // The class name of a type as scene files write it: demangled, namespaces and enclosing
  // scopes dropped ("engine::RigidBody" is "RigidBody").
  static std::string ClassName(const std::type_info& type);
  static std::string ClassName(const char* mangledName);  // as std::type_info::name() gives it

 private:
  void Add(const std::string& name, Factory factory);

  std::map<std::string, Factory> _factories;
};

}  // namespace engine
