#pragma once
#include "platform/scene/component.h"

namespace engine {

class Engine;

// The strip at the top of the screen that tells the player their saved settings and progress
// could not be read, so nothing of this run is kept; or that the store stopped taking write-outs
// (a full disk, a browser's storage full or refused). It stays over every screen, through scene
// changes, until tapped; the second kind also closes itself once a write-out is kept again.
//
// Built from the prefab "PreferencesNotice" into the current scene by the engine when the
// preference store runs in memory only, or when its write-outs start failing.
class PreferencesNotice : public Component {
 public:
  static constexpr const char* PrefabName = "PreferencesNotice";
  enum class Kind { Unreadable, Unwritable };

  // Places the notice in the engine's current scene; false when the prefab cannot be built.
  static bool Open(Engine& engine, Kind kind = Kind::Unreadable);
  // Removes the notice from the engine's current scene, if it is there.
  static void CloseIn(Engine& engine);

  void Reflect(FieldBinder& f) override;
  void Close();
};

}  // namespace engine
