#include "platform/stand_in/ads_stand_in.h"

#include "platform/scene/engine.h"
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

// What the stand-in keeps for the whole run: the one installed, how many screens it has named and
// which house message the next banner load shows.
struct RunState {
  AdsStandIn* installed = nullptr;
  long screensNamed = 0;
  size_t nextMessage = 0;
};

RunState& Run() {
  static RunState state;
  return state;
}

[[maybe_unused]] const bool Registered = ProcessState::Register("ads", [] { Run() = RunState{}; });

AdsStandIn*& Installed() { return Run().installed; }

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
  return std::string(prefab) + "#" + std::to_string(++Run().screensNamed);
}

// Places a stand-in screen as a scene-persistent root of the current scene.
SceneObject* OpenScreen(const char* prefab, const std::string& name) {
  AdsStandIn* standIn = AdsStandIn::Current();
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
  AdsStandIn* standIn = AdsStandIn::Current();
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
  if (Installed() == this) Installed() = nullptr;
}

AdsStandIn* AdsStandIn::Current() { return Installed(); }
void AdsStandIn::Use(AdsStandIn* standIn) { Installed() = standIn; }

bool AdsStandIn::IsHeadless() const {
  Backend* backend = _engine.GetBackend();
  return !backend || backend->IsHeadless();
}

// ---- MobileAds -------------------------------------------------------------------------------

void MobileAds::Initialize(std::function<void()> done) {
  TraceCall("init");
  AdsStandIn* standIn = AdsStandIn::Current();
  if (!standIn || standIn->GetMode() == AdsStandIn::Mode::Off) return;
  MainThread::Post(AdsStandIn::InitializeSeconds, [done = std::move(done)] {
    TraceCall("init-done");
    if (done) done();
  });
}

// ---- BannerView ------------------------------------------------------------------------------

BannerView::BannerView(std::string adUnitId, AdPosition)
    : _adUnitId(std::move(adUnitId)), _stripName(NextScreenName(AdsStandIn::BannerPrefab)) {
  OpenScreen(AdsStandIn::BannerPrefab, _stripName);
  Apply();
}

// A view dropped without Destroy (the process ending) leaves its strip to the scene teardown.
BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest&) {
  if (_destroyed) return;
  _message = HouseMessages[Run().nextMessage++ % HouseMessages.size()];
  TraceCall("banner-load", {{"unit", _adUnitId}, {"message", _message}});
  Apply();
}

void BannerView::Show() {
  if (_destroyed) return;
  TraceCall("banner-show");
  _shown = true;
  Apply();
}

void BannerView::Hide() {
  if (_destroyed) return;
  TraceCall("banner-hide");
  _shown = false;
  Apply();
}

void BannerView::Destroy() {
  if (_destroyed) return;
  TraceCall("banner-destroy");
  _destroyed = true;
  CloseScreen(_stripName);
}

SceneObject* BannerView::Strip() const { return FindScreen(_stripName); }

void BannerView::Apply() {
  SceneObject* strip = Strip();
  if (!strip) return;
  strip->SetActive(_shown);
  if (SceneObject* label = strip->FindChild("Strip/Message")) {
    if (auto* text = label->GetComponent<Text>(); text && text->Value != _message) text->Value = _message;
  }
}

// ---- InterstitialAd --------------------------------------------------------------------------

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback done) {
  TraceCall("interstitial-load", {{"unit", adUnitId}});
  AdsStandIn* standIn = AdsStandIn::Current();
  if (!standIn || standIn->GetMode() == AdsStandIn::Mode::Off) return;
  bool fills = standIn->GetMode() == AdsStandIn::Mode::On;
  MainThread::Post(AdsStandIn::InterstitialLoadSeconds, [adUnitId, fills, done = std::move(done)] {
    if (!fills) {
      AdError error{"No fill (ads stand-in, --ads no-fill)"};
      TraceCall("interstitial-failed", {{"unit", adUnitId}, {"error", error.Message}});
      if (done) done(nullptr, error);
      return;
    }
    TraceCall("interstitial-loaded", {{"unit", adUnitId}});
    if (done) done(std::make_shared<InterstitialAd>(adUnitId), std::nullopt);
  });
}

bool InterstitialAd::CanShowAd() const { return !_shown && !_destroyed; }

std::string InterstitialAd::ResponseInfo() const { return "ads stand-in, house ad for unit " + _adUnitId; }

void InterstitialAd::Show() {
  if (!CanShowAd()) return;
  TraceCall("interstitial-show", {{"unit", _adUnitId}});
  _shown = true;
  _screenName = NextScreenName(AdsStandIn::InterstitialPrefab);
  SceneObject* screen = OpenScreen(AdsStandIn::InterstitialPrefab, _screenName);
  auto* component = screen ? screen->GetComponent<StandInInterstitialScreen>() : nullptr;
  if (!component) {
    if (screen) screen->GetScene().Destroy(*screen);
    AdError error{"the ads stand-in could not open its screen"};
    TraceCall("interstitial-failed", {{"unit", _adUnitId}, {"error", error.Message}});
    MainThread::Post(0, [self = shared_from_this(), error] {
      if (self->_destroyed || !self->OnAdFullScreenContentFailed) return;
      auto handler = self->OnAdFullScreenContentFailed;  // it may destroy the ad
      handler(error);
    });
    return;
  }
  component->Ad = weak_from_this();
  if (AdsStandIn::Current()->IsHeadless()) component->AutoCloseSeconds = AdsStandIn::HeadlessInterstitialSeconds;
}

void InterstitialAd::ScreenClosed() {
  if (_destroyed) return;
  TraceCall("interstitial-closed", {{"unit", _adUnitId}});
  _screenName.clear();
  MainThread::Post(0, [self = shared_from_this()] {
    if (self->_destroyed || !self->OnAdFullScreenContentClosed) return;
    auto handler = self->OnAdFullScreenContentClosed;  // it may destroy the ad
    handler();
  });
}

void InterstitialAd::Destroy() {
  if (_destroyed) return;
  _destroyed = true;
  CloseScreen(_screenName);
  _screenName.clear();
}

// ---- The interstitial's screen ---------------------------------------------------------------

StandInInterstitialScreen::~StandInInterstitialScreen() {
  if (_listeningTo) _listeningTo->RemoveInputSource(this);
}

void StandInInterstitialScreen::Reflect(FieldBinder& f) {
  f.Handler("Close", [this] { Close(); });
}

// The back key is read before any component's frame tick, as an input source.
void StandInInterstitialScreen::OnEnable() {
  if (_listeningTo) return;
  _listeningTo = &GetEngine();
  _listeningTo->AddInputSource(this);
}

void StandInInterstitialScreen::OnDisable() {
  if (!_listeningTo) return;
  _listeningTo->RemoveInputSource(this);
  _listeningTo = nullptr;
}

void StandInInterstitialScreen::FrameTick() {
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
  if (Object().IsDestroyed()) return;
  AutoCloseSeconds.reset();
  GetScene().Destroy(Object());
  if (auto ad = Ad.lock()) ad->ScreenClosed();
}

}  // namespace engine
