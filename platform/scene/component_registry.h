#pragma once
#include "platform/scene/component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Builds components by class name for the scene files. Engine components register themselves
// (RegisterEngineComponents); the game registers its own at start-up.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <class T>
  void Register(const std::string& name) {
    _factories[name] = [] { return std::make_unique<T>(); };
  }
  bool Has(const std::string& name) const { return _factories.count(name) > 0; }
  // nullptr for an unknown name.
  std::unique_ptr<Component> Create(const std::string& name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, Factory> _factories;
};

// Every engine component: physics here, and those of the render, UI and audio layers.
void RegisterEngineComponents(ComponentRegistry& registry);
void RegisterRenderComponents(ComponentRegistry& registry);
void RegisterUiComponents(ComponentRegistry& registry);
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
