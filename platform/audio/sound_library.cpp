#include "platform/audio/sound_library.h"

#include <algorithm>

namespace engine {

const std::vector<std::string>& SoundLibrary::Names() {
  static const std::vector<std::string> names = {"portal",   "button", "button-double",    "goal",
                                                 "gameover", "gravity", "helper-ball-die", "ui-click"};
  return names;
}

bool SoundLibrary::Has(const std::string& name) {
  auto& names = Names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace engine
