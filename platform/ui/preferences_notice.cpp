/*
 * Puts the notice prefab into the current scene and takes it out again. Open builds the object,
 * marks it persistent and adapts its texts to the kind; CloseIn finds it by name, while Close,
 * bound as a handler, destroys the object it sits on.
 */
#include "platform/ui/preferences_notice.h"

#include "platform/scene/engine.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"
#include "platform/system/trace.h"
#include "platform/ui/text.h"

namespace engine {

bool PreferencesNotice::Open(Engine& engine, Kind kind) {
  Scene* scene = engine.CurrentScene();
  if (!scene) return false;
  std::string error;
  SceneObject* object = engine.Files().Instantiate(*scene, PrefabName, error);
  if (!object) {
    Log::Error("preferences notice: " + error);
    return false;
  }
  object->MarkPersistent();
  // The prefab's own words serve the unreadable kind. A child that is missing or has no Text is
  // skipped.
  if (kind == Kind::Unwritable) {
    auto say = [object](const char* child, const char* text) {
      SceneObject* line = object->FindChild(child);
      if (auto* label = line ? line->GetComponent<Text>() : nullptr) label->SetText(text);
    };
    say("Strip/Message", "Your progress could not be saved.");
    say("Strip/Detail", "The storage is full or refused; saving is retried.");
  }
  Trace::Emit("notice", {{"name", PrefabName}, {"kind", kind == Kind::Unwritable ? "unwritable" : "unreadable"}});
  return true;
}

void PreferencesNotice::CloseIn(Engine& engine) {
  Scene* scene = engine.CurrentScene();
  if (!scene) return;
  // Found by object name, so the instantiated object has to carry the prefab's name.
  if (SceneObject* object = scene->Find(PrefabName)) {
    scene->Destroy(*object);
    Trace::Emit("notice-closed", {{"name", PrefabName}});
  }
}

void PreferencesNotice::Reflect(FieldBinder& f) {
  f.Handler("Close", [this] { Close(); });
}

void PreferencesNotice::Close() { GetScene().Destroy(Object()); }

}  // namespace engine
