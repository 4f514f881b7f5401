/*
 * Plays an ad SDK with screens made from prefabs and put into the current scene as persistent
 * roots. A loaded interstitial reaches the game through a posted callback; Show opens its screen,
 * whose Close destroys the screen and tells the ad, which posts the closed handler. Banners and
 * interstitials keep their screen's name rather than a pointer and look it up in the current scene
 * when needed. Screen numbers and the turn of the banner messages come from one run-wide state.
 */
#include "platform/stand_in/ads_stand_in.h"

#include "platform/engine/engine.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/system/backend.h"
#include "platform/system/log.h"
#include "platform/system/main_thread.h"
#include "platform/system/process_state.h"
#include "platform/system/trace.h"
#include "platform/ui/text.h"

#include <nlohmann/json.hpp>

#include <array>

namespace engine {
namespace {

// What the stand-in keeps for the whole run: how many screens it has named and which house message
// the next banner load shows.
struct RunState {
  long screensNamed = 0;
  size_t nextMessage = 0;
};

RunState& Run() {
  static RunState state;
  return state;
}

// Only the registration matters, not the value. Once the reset has run, numbering starts again at
// #1 and the first message comes up next.
[[maybe_unused]] const bool Registered = ProcessState::Register("ads-stand-in", [] { Run() = RunState{}; });

// The stand-in that is the installed SDK, or nullptr: then its screens stay shut.
AdsStandIn* Installed() { return dynamic_cast<AdsStandIn*>(&Ads::Current()); }

void TraceCall(const std::string& call, nlohmann::json fields = nlohmann::json::object()) {
  fields["call"] = call;
  Trace::Emit("ad", std::move(fields));
}

// What the banner strip shows in turn, one message a load: the game's own house messages.
constexpr std::array<const char*, 4> HouseMessages = {
    "Quillmere: one swipe, one ball, 48 levels",
    "Tap to turn gravity upside down",
    "Three stars on every level? Beat both targets",
    "Portals lead around the cube: watch the colours",
};

// Names of the stand-in's screens, unique in a run, so a view finds its own after scene changes.
std::string NextScreenName(const char* prefab) {
  // One counter serves both prefabs: a banner opened first ends in #1, an interstitial after it in
  // #2.
  return std::string(prefab) + "#" + std::to_string(++Run().screensNamed);
}

// Places a stand-in screen as a scene-persistent root of the current scene.
SceneObject* OpenScreen(const char* prefab, const std::string& name) {
  AdsStandIn* standIn = Installed();
  if (!standIn) return nullptr;
  Engine& engine = standIn->GetEngine();
  Scene* scene = engine.CurrentScene();
  if (!scene) return nullptr;
  std::string error;
  SceneObject* object = engine.Files().Instantiate(*scene, prefab, error);
  if (!object) {
    Log::Error("ads stand-in: " + error);
    return nullptr;
  }
  object->SetName(name);
  object->MarkPersistent();
  return object;
}

SceneObject* FindScreen(const std::string& name) {
  AdsStandIn* standIn = Installed();
  if (!standIn || name.empty()) return nullptr;
  Scene* scene = standIn->GetEngine().CurrentScene();
  return scene ? scene->Find(name) : nullptr;
}

void CloseScreen(const std::string& name) {
  if (SceneObject* screen = FindScreen(name)) screen->GetScene().Destroy(*screen);
}

}  // namespace

// ---- The stand-in ----------------------------------------------------------------------------

std::optional<AdsStandIn::Mode> AdsStandIn::ParseMode(std::string_view option) {
  if (option == "on") return Mode::On;
  if (option == "no-fill") return Mode::NoFill;
  if (option == "off") return Mode::Off;
  return std::nullopt;
}

AdsStandIn::AdsStandIn(Engine& engine, Mode mode) : _engine(engine), _mode(mode) {}

AdsStandIn::~AdsStandIn() {
  if (&Ads::Current() == this) Ads::Use(nullptr);
}

bool AdsStandIn::IsHeadless() const {
  Backend* backend = _engine.GetBackend();
  return !backend || backend->IsHeadless();
}

void AdsStandIn::Initialize(std::function<void()> done) {
  TraceCall("init");
  // In this mode the callback never comes, so the game sees an SDK that does not answer.
  if (_mode == Mode::Off) return;
  MainThread::Post(InitializeSeconds, [done = std::move(done)] {
    TraceCall("init-done");
    if (done) done();
  });
}

std::unique_ptr<BannerView> AdsStandIn::CreateBanner(const std::string& adUnitId, AdPosition) {
  return std::make_unique<StandInBanner>(adUnitId);
}

void AdsStandIn::LoadInterstitial(const std::string& adUnitId, InterstitialLoaded done) {
  TraceCall("interstitial-load", {{"unit", adUnitId}});
  if (_mode == Mode::Off) return;
  // Copied out so that the posted callback does not touch this object, which may be gone by then.
  bool fills = _mode == Mode::On;
  MainThread::Post(InterstitialLoadSeconds, [adUnitId, fills, done = std::move(done)] {
    if (!fills) {
      AdError error{"No fill (ads stand-in, --ads no-fill)"};
      TraceCall("interstitial-failed", {{"unit", adUnitId}, {"error", error.Message}});
      if (done) done(nullptr, error);
      return;
    }
    TraceCall("interstitial-loaded", {{"unit", adUnitId}});
    if (done) done(std::make_shared<StandInInterstitial>(adUnitId), std::nullopt);
  });
}

// ---- The banner ------------------------------------------------------------------------------

StandInBanner::StandInBanner(std::string adUnitId)
    : _adUnitId(std::move(adUnitId)), _stripName(NextScreenName(AdsStandIn::BannerPrefab)) {
  OpenScreen(AdsStandIn::BannerPrefab, _stripName);
  Apply();
}

// A view dropped without Destroy (the process ending) leaves its strip to the scene teardown.
StandInBanner::~StandInBanner() = default;

void StandInBanner::LoadAd() {
  if (_destroyed) return;
  // The index only grows and wraps by the remainder: with four messages the fifth load has index 4
  // and shows the first again. All banners share it.
  _message = HouseMessages[Run().nextMessage++ % HouseMessages.size()];
  TraceCall("banner-load", {{"unit", _adUnitId}, {"message", _message}});
  Apply();
}

void StandInBanner::Show() {
  if (_destroyed) return;
  TraceCall("banner-show");
  _shown = true;
  Apply();
}

void StandInBanner::Hide() {
  if (_destroyed) return;
  TraceCall("banner-hide");
  _shown = false;
  Apply();
}

void StandInBanner::Destroy() {
  if (_destroyed) return;
  TraceCall("banner-destroy");
  _destroyed = true;
  CloseScreen(_stripName);
}

SceneObject* StandInBanner::Strip() const { return FindScreen(_stripName); }

// Pushes the whole kept state to the strip, so loading and showing may come in either order.
// Without a strip it does nothing, and the banner goes on keeping its state.
void StandInBanner::Apply() {
  SceneObject* strip = Strip();
  if (!strip) return;
  strip->SetActive(_shown);
  if (SceneObject* label = strip->FindChild("Strip/Message")) {
    if (auto* text = label->GetComponent<Text>(); text && text->Value != _message) text->Value = _message;
  }
}

// ---- The interstitial ------------------------------------------------------------------------

bool StandInInterstitial::CanShowAd() const { return !_shown && !_destroyed; }

std::string StandInInterstitial::ResponseInfo() const { return "ads stand-in, house ad for unit " + _adUnitId; }

void StandInInterstitial::Show() {
  if (!CanShowAd()) return;
  TraceCall("interstitial-show", {{"unit", _adUnitId}});
  // Set before the screen opens and not taken back on failure: an ad gets one attempt.
  _shown = true;
  _screenName = NextScreenName(AdsStandIn::InterstitialPrefab);
  SceneObject* screen = OpenScreen(AdsStandIn::InterstitialPrefab, _screenName);
  auto* component = screen ? screen->GetComponent<StandInInterstitialScreen>() : nullptr;
  if (!component) {
    if (screen) screen->GetScene().Destroy(*screen);
    AdError error{"the ads stand-in could not open its screen"};
    TraceCall("interstitial-failed", {{"unit", _adUnitId}, {"error", error.Message}});
    // The captured shared pointer keeps the ad alive until delivery, so the ad must be owned by a
    // shared_ptr, as LoadInterstitial makes it. Whether it was destroyed is checked again then.
    MainThread::Post(0, [self = shared_from_this(), error] {
      if (self->_destroyed || !self->OnAdFullScreenContentFailed) return;
      auto handler = self->OnAdFullScreenContentFailed;  // it may destroy the ad
      handler(error);
    });
    return;
  }
  // A weak link, so an open screen does not keep alive an ad the game has dropped.
  component->Ad = weak_from_this();
  if (Installed()->IsHeadless()) component->AutoCloseSeconds = AdsStandIn::HeadlessInterstitialSeconds;
}

void StandInInterstitial::ScreenClosed() {
  if (_destroyed) return;
  TraceCall("interstitial-closed", {{"unit", _adUnitId}});
  // A later Destroy then finds no screen to close.
  _screenName.clear();
  MainThread::Post(0, [self = shared_from_this()] {
    if (self->_destroyed || !self->OnAdFullScreenContentClosed) return;
    auto handler = self->OnAdFullScreenContentClosed;  // it may destroy the ad
    handler();
  });
}

void StandInInterstitial::Destroy() {
  if (_destroyed) return;
  // The screen is destroyed directly rather than through its Close, and the mark silences
  // callbacks already posted, so the game hears nothing more from this ad.
  _destroyed = true;
  CloseScreen(_screenName);
  _screenName.clear();
}

// ---- The interstitial's screen ---------------------------------------------------------------

StandInInterstitialScreen::~StandInInterstitialScreen() {
  // Covers a screen freed while still registered, which would leave the engine holding a dangling
  // pointer.
  if (_listeningTo) _listeningTo->RemoveInputSource(this);
}

void StandInInterstitialScreen::Reflect(FieldBinder& f) {
  f.Handler("Close", [this] { Close(); });
}

// The back key is read before any component's frame tick, as an input source.
void StandInInterstitialScreen::OnEnable() {
  if (_listeningTo) return;
  _listeningTo = &EngineOf(*this);
  _listeningTo->AddInputSource(this);
}

void StandInInterstitialScreen::OnDisable() {
  if (!_listeningTo) return;
  _listeningTo->RemoveInputSource(this);
  _listeningTo = nullptr;
}

void StandInInterstitialScreen::FrameTick() {
  // No value means the screen waits for the button or the back key. With 1.0 set and ticks of 0.4
  // seconds it closes on the third.
  if (!AutoCloseSeconds) return;
  *AutoCloseSeconds -= DeltaTime();
  if (*AutoCloseSeconds <= 0) Close();
}

void StandInInterstitialScreen::Deliver(long, Input& input) {
  if (!input.BackKeyDown() || Object().IsDestroyed()) return;
  input.ConsumeBackKey();
  Close();
}

void StandInInterstitialScreen::Close() {
  // The button, the back key and the timer may all ask; the first one wins.
  if (Object().IsDestroyed()) return;
  AutoCloseSeconds.reset();
  // Destruction is deferred to a flush, so this component is still there to tell the ad.
  GetScene().Destroy(Object());
  if (auto ad = Ad.lock()) ad->ScreenClosed();
}

}  // namespace engine
