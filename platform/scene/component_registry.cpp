/*
 * Maps class names to factories so that text in a scene file can become a component. Registration
 * derives the key from the C++ type through ClassName, and Create looks up the same string and
 * records it on the new component.
 */
#include "platform/scene/component_registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

namespace engine {

std::string ComponentRegistry::ClassName(const std::type_info& type) { return ClassName(type.name()); }

std::string ComponentRegistry::ClassName(const char* mangledName) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangledName;
  // The demangler allocates its result with malloc; after a failure this frees null, which does
  // nothing.
  std::free(demangled);
  // The last scope outside any template arguments or parameter lists: "a::(anonymous
  // namespace)::Probe" and "Suite_Test::TestBody()::Probe" are both "Probe".
  size_t start = 0;
  int depth = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    // In "engine::Box<a::B>" the second "::" sits at depth 1 and is skipped, so start stays 8 and
    // the result is "Box<a::B>".
    if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

void ComponentRegistry::Add(const std::string& name, Factory factory) {
  if (_factories.count(name)) {
    throw std::logic_error("component class \"" + name + "\" is registered twice (two classes of one name?)");
  }
  _factories[name] = std::move(factory);
}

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
