#pragma once
#include "platform/input/input.h"
#include "platform/scene/component.h"
#include "platform/system/ads.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Engine;
class SceneObject;

// LOCAL STAND-IN for a mobile ads SDK, for desktop and headless runs where no ads network exists.
// Nothing leaves the machine and no real advertisement is ever shown: the banner is a strip at the
// top of the screen with one of the game's own house messages, and an interstitial is a full
// screen of the same kind with a close button. A real SDK replaces this file pair behind the same
// Ads interface.
//
// Every call is traced as event "ad" with "call" set to init, init-done, banner-load, banner-show,
// banner-hide, banner-destroy, interstitial-load, interstitial-loaded, interstitial-failed,
// interstitial-show or interstitial-closed. Completions and events arrive through MainThread on a
// later frame, never inside the call that starts them. Its screens open only while it is the
// installed SDK (Ads::Use).

// The stand-in's own settings and the engine it draws into; the runtime installs one.
class AdsStandIn final : public Ads {
 public:
  // Chosen with `--ads on|no-fill|off`, on by default.
  enum class Mode {
    On,      // initialisation completes, banners and interstitials load
    NoFill,  // as On, but every interstitial load fails with an error
    Off,     // initialisation never completes, so the game shows no ads
  };
  static std::optional<Mode> ParseMode(std::string_view option);

  static constexpr double InitializeSeconds = 1.0;
  static constexpr double InterstitialLoadSeconds = 0.5;
  // A headless run has nobody to press close.
  static constexpr double HeadlessInterstitialSeconds = 2.0;
  static constexpr const char* BannerPrefab = "StandInAdBanner";
  static constexpr const char* InterstitialPrefab = "StandInInterstitial";

  AdsStandIn(Engine& engine, Mode mode);
  // Uninstalls itself when it is the installed SDK.
  ~AdsStandIn() override;

  // Completes about 1 s later (never with --ads off).
  void Initialize(std::function<void()> done) override;
  std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdPosition position) override;
  // Loads 0.5 s later, or fails then with --ads no-fill.
  void LoadInterstitial(const std::string& adUnitId, InterstitialLoaded done) override;

  Engine& GetEngine() const { return _engine; }
  Mode GetMode() const { return _mode; }
  // True while no window shows the screens (headless runs and tests).
  bool IsHeadless() const;

 private:
  Engine& _engine;
  Mode _mode;
};

// The stand-in's banner view: a strip across the top that survives scene changes.
class StandInBanner final : public BannerView {
 public:
  explicit StandInBanner(std::string adUnitId);
  StandInBanner(const StandInBanner&) = delete;
  StandInBanner& operator=(const StandInBanner&) = delete;
  ~StandInBanner() override;

  // Loads the next house message into the strip.
  void LoadAd() override;
  void Show() override;
  void Hide() override;
  void Destroy() override;
  bool IsShown() const override { return _shown && !_destroyed; }
  // The house message on the strip now (empty before the first load).
  const std::string& Message() const { return _message; }

 private:
  void Apply();
  SceneObject* Strip() const;

  std::string _adUnitId;
  std::string _stripName;
  std::string _message;
  bool _shown = true;
  bool _destroyed = false;
};

// The stand-in's interstitial: a screen of its own, which the close button or the back key closes
// (headless runs: 2 s).
class StandInInterstitial final : public InterstitialAd, public std::enable_shared_from_this<StandInInterstitial> {
 public:
  explicit StandInInterstitial(std::string adUnitId) : _adUnitId(std::move(adUnitId)) {}

  bool CanShowAd() const override;
  void Show() override;
  void Destroy() override;
  std::string ResponseInfo() const override;

  // Called by its screen when the player (or the headless timer) closes it.
  void ScreenClosed();

 private:
  std::string _adUnitId;
  std::string _screenName;
  bool _shown = false;
  bool _destroyed = false;
};

// PART OF THE ADS STAND-IN: the screen of a shown interstitial. It takes every touch, and the
// close button or the back key (which it keeps from the screen underneath) closes it.
class StandInInterstitialScreen : public Component, public InputSource {
 public:
  ~StandInInterstitialScreen() override;
  void Reflect(FieldBinder& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void FrameTick() override;
  void Deliver(long frame, Input& input) override;

  void Close();

  std::weak_ptr<StandInInterstitial> Ad;
  // Seconds until it closes by itself; none: only the player closes it.
  std::optional<double> AutoCloseSeconds;

 private:
  Engine* _listeningTo = nullptr;
};

}  // namespace engine
