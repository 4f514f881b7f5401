#pragma once
#include "platform/input/input.h"
#include "platform/scene/component.h"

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
// screen of the same kind with a close button. The classes below have the shape of a typical ads
// SDK (initialise once, one banner view, interstitials loaded on request); a real SDK replaces
// this file pair, and the game's ad controller keeps its calls.
//
// Every call is traced as event "ad" with "call" set to init, init-done, banner-load, banner-show,
// banner-hide, banner-destroy, interstitial-load, interstitial-loaded, interstitial-failed,
// interstitial-show or interstitial-closed. Completions and events arrive through MainThread on a
// later frame, never inside the call that starts them.

// An ad request; the game sends no targeting or extras.
struct AdRequest {};

struct AdError {
  std::string Message;
};

enum class AdPosition { Top };

// The SDK's entry point.
class MobileAds {
 public:
  // Completes about 1 s later (never with --ads off).
  static void Initialize(std::function<void()> done);
};

// The one banner view: the standard banner size at the top of the screen, over every scene.
// Visible from creation unless hidden. The strip it draws survives scene changes.
class BannerView {
 public:
  BannerView(std::string adUnitId, AdPosition position);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;
  ~BannerView();

  // Loads the next house message into the strip.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  // Removes the strip; the view does nothing afterwards.
  void Destroy();

  bool IsShown() const { return _shown && !_destroyed; }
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

// A full-screen advertisement, loaded on request and shown once.
class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  // `done` receives the ad, or none and an error (always with --ads no-fill).
  using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done);

  // Loaded, not yet shown and not destroyed.
  bool CanShowAd() const;
  // Covers the screen until its close button or the back key closes it (headless runs: 2 s).
  // Raises OnAdFullScreenContentClosed then, or OnAdFullScreenContentFailed when it cannot show.
  void Show();
  // Drops the ad; an open screen of it closes without raising events.
  void Destroy();
  std::string ResponseInfo() const;

  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdError& error)> OnAdFullScreenContentFailed;

  // Called by its screen when the player (or the headless timer) closes it.
  void ScreenClosed();

  explicit InterstitialAd(std::string adUnitId) : _adUnitId(std::move(adUnitId)) {}

 private:
  std::string _adUnitId;
  std::string _screenName;
  bool _shown = false;
  bool _destroyed = false;
};

// The stand-in's own settings and the engine it draws into; the runner installs one.
class AdsStandIn {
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
  ~AdsStandIn();

  // The installed stand-in, or nullptr: then initialisation never completes and nothing draws.
  static AdsStandIn* Current();
  static void Use(AdsStandIn* standIn);

  Engine& GetEngine() const { return _engine; }
  Mode GetMode() const { return _mode; }
  // True while no window shows the screens (headless runs and tests).
  bool IsHeadless() const;

 private:
  Engine& _engine;
  Mode _mode;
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

  std::weak_ptr<InterstitialAd> Ad;
  // Seconds until it closes by itself; none: only the player closes it.
  std::optional<double> AutoCloseSeconds;

 private:
  Engine* _listeningTo = nullptr;
};

}  // namespace engine
