#pragma once
#include "platform/scene/component.h"

#include <string>

namespace engine {

class Scene;
class SceneFile;
class Text;

// The strip at the top of the screen that tells the player their saved settings and progress are
// not being kept: the file could not be read, so nothing of this run is kept, or writing it out
// fails (a full or read-only disk, a browser's storage full or refusing the copy), so what they did
// since lives in memory until a retry works. It stays over every screen, through scene changes,
// until tapped; the second kind also goes by itself once a write-out is kept again.
//
// Built from the prefab "PreferencesNotice" into the current scene by the engine.
class PreferencesNotice : public Component {
 public:
  static constexpr const char* PrefabName = "PreferencesNotice";
  enum class Reason { Unreadable, WriteFailing };

  // Designer-set: the two lines, and what they say instead when writing fails (the prefab's own
  // texts are the unreadable store's).
  Text* Message = nullptr;
  Text* Detail = nullptr;
  std::string WriteFailedMessage;
  std::string WriteFailedDetail;

  // Places the notice in the running scene, from the prefab `files` find; false when the prefab
  // cannot be built.
  static bool Open(Scene& scene, const SceneFile& files, Reason reason);
  // Removes the notice from the running scene, if it is there.
  static void CloseIn(Scene& scene);

  void Reflect(FieldBinder& f) override;
  void Close();
};

}  // namespace engine
