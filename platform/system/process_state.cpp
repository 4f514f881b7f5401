#include "platform/system/process_state.h"

#include <map>

namespace engine {
namespace {

// Built on first use: registrations run while the program's files initialise, in no set order.
std::map<std::string, ProcessState::RestoreFunction>& Registered() {
  static std::map<std::string, ProcessState::RestoreFunction> registered;
  return registered;
}

}  // namespace

bool ProcessState::Register(const char* name, RestoreFunction restore) {
  return Registered().emplace(name, restore).second;
}

void ProcessState::Reset() {
  for (auto& [name, restore] : Registered()) restore();
}

std::vector<std::string> ProcessState::Names() {
  std::vector<std::string> names;
  for (auto& [name, restore] : Registered()) names.push_back(name);
  return names;
}

}  // namespace engine
