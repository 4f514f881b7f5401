#include "platform/ui/preferences_notice.h"

#include "platform/scene/engine.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"
#include "platform/system/trace.h"

namespace engine {

bool PreferencesNotice::Open(Engine& engine) {
  Scene* scene = engine.CurrentScene();
  if (!scene) return false;
  std::string error;
  SceneObject* object = engine.Files().Instantiate(*scene, PrefabName, error);
  if (!object) {
    Log::Error("preferences notice: " + error);
    return false;
  }
  object->MarkPersistent();
  Trace::Emit("notice", {{"name", PrefabName}});
  return true;
}

void PreferencesNotice::Reflect(FieldBinder& f) {
  f.Handler("Close", [this] { Close(); });
}

void PreferencesNotice::Close() { GetScene().Destroy(Object()); }

}  // namespace engine
