#pragma once
#include "platform/scene/component.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class BannerView;
class InterstitialAd;
struct AdError;
}  // namespace engine

// The banner and interstitial advertisements. Lives on the scene-persistent "adGameObject" that
// the main menu creates afresh at each of its starts, so every start of the main menu starts the
// ads and both counters over. The other screens find it by that name: the stage and level screens
// show the banner, a level hides it during play, and every death of the ball calls ShowWithReload.
//
// Until the ads SDK reports its initialisation there is no banner view and no interstitial: the
// counters run below 0 without reaching a turn, and nothing is shown.
class AdBehaviour : public engine::Component {
 public:
  static constexpr const char* ObjectName = "adGameObject";
  // Set when the SDK is initialised: the first banner reload comes at the 6th banner showing,
  // the first interstitial at the 18th death.
  static constexpr int FirstBannerReload = 6;
  static constexpr int FirstInterstitialTurn = 18;
  // Then a new banner ad every 10th banner showing and an interstitial turn every 30th death.
  static constexpr int BannerReloadEvery = 10;
  static constexpr int InterstitialEvery = 30;

  AdBehaviour();
  ~AdBehaviour() override;

  // Initialises the ads SDK.
  void Start() override;

  // A death of the ball: an interstitial turn (the interstitial if one is ready, nothing else),
  // otherwise ShowBannerWithReload.
  void ShowWithReload();
  // Shows the banner, loading a new banner ad into it first every 10th time.
  void ShowBannerWithReload();
  // Creates the banner view on first use, loads an ad into it, hides it if asked.
  void LoadBanner(bool hide);
  void ShowBanner();
  void HideBanner();
  void DestroyBanner();
  // Drops any held interstitial and requests a new one.
  void LoadInterestial();

  bool HasBannerView() const { return _bannerView != nullptr; }
  // Whether the banner strip stands across the top of the screen now.
  bool IsBannerShown() const;
  bool HasInterstitial() const { return _interestial != nullptr; }
  int BannerReloadCounter() const { return _bannerReloadCounter; }
  int ShowInterstitialCounter() const { return _showInterestialCounter; }

 private:
  void InitializationCompleted();
  void InterstitialLoadCompleted(std::shared_ptr<engine::InterstitialAd> ad,
                                 const std::optional<engine::AdError>& error);
  void _interestial_OnAdFullScreenContentClosed();
  void _interestial_OnAdFullScreenContentFailed(const engine::AdError& error);

  int _bannerReloadCounter = 0;
  int _showInterestialCounter = 0;
  std::unique_ptr<engine::BannerView> _bannerView;
  std::shared_ptr<engine::InterstitialAd> _interestial;
};
