#include "platform/stand_in/stand_in_leaderboard_screen.h"

#include "platform/engine/engine.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/system/log.h"
#include "platform/system/trace.h"
#include "platform/ui/text.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine {
namespace {

// A posted best in large gold figures; a board with none in small grey print, which fits beside
// its title at every window size.
void ShowValue(Text& label, const std::optional<int64_t>& value) {
  if (value) {
    label.SetText(std::to_string(*value));
    label.FontSize = 48.0f;
    label.Bold = true;
    label.Colour = Color(1.0f, 0.820f, 0.400f, 1.0f);  // #ffd166
    return;
  }
  label.SetText("no score posted yet");
  label.FontSize = 34.0f;
  label.Bold = false;
  label.Colour = Color(0.604f, 0.639f, 0.780f, 1.0f);  // #9aa3c7
}

}  // namespace

bool StandInLeaderboardScreen::Open(Engine& engine, const std::vector<GameServicesStandIn::LeaderboardEntry>& rows) {
  Scene* scene = engine.CurrentScene();
  if (!scene) return false;
  if (SceneObject* open = scene->Find(PrefabName)) {
    if (auto* screen = open->GetComponent<StandInLeaderboardScreen>()) {
      screen->Show(rows);
      return true;
    }
  }
  std::string error;
  SceneObject* object = engine.Files().Instantiate(*scene, PrefabName, error);
  if (!object) {
    Log::Error("leaderboard screen: " + error);
    return false;
  }
  auto* screen = object->GetComponent<StandInLeaderboardScreen>();
  if (!screen) {
    Log::Error(std::string("leaderboard screen: the prefab ") + PrefabName + " has no StandInLeaderboardScreen");
    scene->Destroy(*object);
    return false;
  }
  screen->Show(rows);
  return true;
}

void StandInLeaderboardScreen::Reflect(FieldBinder& f) {
  f.Handler("Close", [this] { Close(); });
}

// The screen reads the back key before any component's frame tick, as an input source.
void StandInLeaderboardScreen::OnEnable() {
  if (_listeningTo) return;
  _listeningTo = &EngineOf(*this);
  _listeningTo->AddInputSource(this);
}

void StandInLeaderboardScreen::OnDisable() {
  if (!_listeningTo) return;
  _listeningTo->RemoveInputSource(this);
  _listeningTo = nullptr;
}

// A scene torn down with the screen open may not disable it first.
StandInLeaderboardScreen::~StandInLeaderboardScreen() {
  if (_listeningTo) _listeningTo->RemoveInputSource(this);
}

void StandInLeaderboardScreen::Show(const std::vector<GameServicesStandIn::LeaderboardEntry>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    SceneObject* row = Object().FindChild("Panel/Row" + std::to_string(i));
    if (!row) break;  // the screen has room for as many rows as its prefab lays out
    if (auto* title = row->FindChild("Title")) {
      if (auto* label = title->GetComponent<Text>()) label->SetText(rows[i].Title);
    }
    if (auto* value = row->FindChild("Value")) {
      if (auto* label = value->GetComponent<Text>()) ShowValue(*label, rows[i].BestValue);
    }
  }
}

void StandInLeaderboardScreen::Close() {
  Trace::Emit("services", {{"call", "close-leaderboards"}});
  GetScene().Destroy(Object());
}

void StandInLeaderboardScreen::Deliver(long, Input& input) {
  if (!input.BackKeyDown() || Object().IsDestroyed()) return;
  input.ConsumeBackKey();
  Close();
}

}  // namespace engine
