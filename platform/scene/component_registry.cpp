#include "platform/scene/component_registry.h"

namespace engine {

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) const {
  auto it = _factories.find(name);
  if (it == _factories.end()) return nullptr;
  auto component = it->second();
  component->_typeName = name;
  return component;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (auto& [name, factory] : _factories) names.push_back(name);
  return names;
}

}  // namespace engine
