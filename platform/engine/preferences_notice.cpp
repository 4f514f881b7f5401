/*
 * Puts up and takes down a notice object built from a prefab, whose two text lines depend on the
 * reason it was opened for. Opening leaves the prefab's own texts in place unless writing is
 * failing. The object is looked up again by name when it has to close, so no pointer to it is kept
 * here.
 */
#include "platform/engine/preferences_notice.h"

#include "platform/engine/scene_file.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"
#include "platform/system/trace.h"
#include "platform/ui/text.h"

#include <nlohmann/json.hpp>

namespace engine {

bool PreferencesNotice::Open(Scene& scene, const SceneFile& files, Reason reason) {
  std::string error;
  SceneObject* object = files.Instantiate(scene, PrefabName, error);
  if (!object) {
    Log::Error("preferences notice: " + error);
    return false;
  }
  // Without this mark the notice would not outlive a change of scene.
  object->MarkPersistent();
  auto* notice = object->GetComponent<PreferencesNotice>();
  // The unreadable case needs no branch, as the prefab already carries its wording.
  if (notice && reason == Reason::WriteFailing) {
    notice->Message->SetText(notice->WriteFailedMessage);
    notice->Detail->SetText(notice->WriteFailedDetail);
  }
  Trace::Emit("notice",
              {{"name", PrefabName}, {"reason", reason == Reason::WriteFailing ? "write-failing" : "unreadable"}});
  return true;
}

void PreferencesNotice::CloseIn(Scene& scene) {
  // Finding nothing is normal, and then no trace is emitted either.
  if (SceneObject* object = scene.Find(PrefabName)) {
    scene.Destroy(*object);
    Trace::Emit("notice-closed", {{"name", PrefabName}});
  }
}

void PreferencesNotice::Reflect(FieldBinder& f) {
  f.Field("Message", Message, Require<>());
  f.Field("Detail", Detail, Require<>());
  f.Field("WriteFailedMessage", WriteFailedMessage);
  f.Field("WriteFailedDetail", WriteFailedDetail);
  f.Handler("Close", [this] { Close(); });
}

void PreferencesNotice::Close() { GetScene().Destroy(Object()); }

}  // namespace engine
