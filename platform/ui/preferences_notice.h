#pragma once
#include "platform/scene/component.h"

namespace engine {

class Engine;

// The strip at the top of the screen that tells the player their saved settings and progress
// could not be read, so nothing of this run is kept. It stays over every screen, through scene
// changes, until tapped.
//
// Built from the prefab "PreferencesNotice" into the current scene by the engine when the
// preference store runs in memory only.
class PreferencesNotice : public Component {
 public:
  static constexpr const char* PrefabName = "PreferencesNotice";

  // Places the notice in the engine's current scene; false when the prefab cannot be built.
  static bool Open(Engine& engine);

  void Reflect(FieldBinder& f) override;
  void Close();
};

}  // namespace engine
