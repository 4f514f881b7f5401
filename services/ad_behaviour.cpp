/*
 * Runs the banner and interstitial ads as two countdowns over one reused banner view and one held
 * interstitial. Initialisation sets both countdowns and requests the first ads. From then on each
 * ShowWithReload call either spends an interstitial turn or falls through to the banner path,
 * which counts separately. An interstitial that closes or fails to show requests its own
 * successor, so the next one loads well before its turn.
 */
#include "services/ad_behaviour.h"

#include "core/game_config.h"
#include "platform/system/ads.h"
#include "platform/system/log.h"

// Defined here, where ads.h is included: the header only forward-declares BannerView, and
// unique_ptr needs the complete type to delete it.
AdBehaviour::AdBehaviour() = default;
AdBehaviour::~AdBehaviour() = default;

void AdBehaviour::Start() {
  engine::Ads::Current().Initialize(WhileAlive([this] { InitializationCompleted(); }));
}

void AdBehaviour::InitializationCompleted() {
  _bannerReloadCounter = FirstBannerReload;
  _showInterestialCounter = FirstInterstitialTurn;
  LoadBanner(false);
  LoadInterestial();
}

void AdBehaviour::ShowWithReload() {
  // Counting from 18 and then 30, the turns fall on calls 18, 48, 78. Those calls leave the banner
  // countdown untouched.
  _showInterestialCounter -= 1;
  if (_showInterestialCounter == 0) {
    // The turn is used up whether or not an interstitial was ready; no banner on this death.
    _showInterestialCounter = InterstitialEvery;
    if (_interestial && _interestial->CanShowAd()) _interestial->Show();
    return;
  }
  ShowBannerWithReload();
}

void AdBehaviour::ShowBannerWithReload() {
  _bannerReloadCounter -= 1;
  if (_bannerReloadCounter == 0) {
    LoadBanner(false);
    _bannerReloadCounter = BannerReloadEvery;
  }
  ShowBanner();
}

void AdBehaviour::LoadBanner(bool hide) {
  if (!_bannerView) {
    _bannerView = engine::Ads::Current().CreateBanner(GameConfig::AdUnitBanner, engine::AdPosition::Top);
  }
  _bannerView->LoadAd();
  if (hide) _bannerView->Hide();
}

void AdBehaviour::ShowBanner() {
  if (_bannerView) _bannerView->Show();
}

bool AdBehaviour::IsBannerShown() const { return _bannerView && _bannerView->IsShown(); }

void AdBehaviour::HideBanner() {
  if (_bannerView) _bannerView->Hide();
}

void AdBehaviour::DestroyBanner() {
  if (_bannerView) _bannerView->Destroy();
}

void AdBehaviour::LoadInterestial() {
  // The slot is emptied before the request, so HasInterstitial is false until a load succeeds.
  if (_interestial) {
    _interestial->Destroy();
    _interestial.reset();
  }
  engine::Ads::Current().LoadInterstitial(
      GameConfig::AdUnitInterstitial,
      WhileAlive([this](std::shared_ptr<engine::InterstitialAd> ad, std::optional<engine::AdError> error) {
        InterstitialLoadCompleted(std::move(ad), error);
      }));
}

void AdBehaviour::InterstitialLoadCompleted(std::shared_ptr<engine::InterstitialAd> ad,
                                            const std::optional<engine::AdError>& error) {
  // A failed load leaves the slot empty and is not retried here; a turn reached meanwhile passes
  // without an ad.
  if (!ad || error) {
    engine::Log::Error("interstitial ad failed to load an ad with error : " + (error ? error->Message : std::string()));
    return;
  }
  engine::Log::Debug("Interstitial ad loaded with response : " + ad->ResponseInfo());
  _interestial = std::move(ad);
  _interestial->OnAdFullScreenContentClosed = WhileAlive([this] { _interestial_OnAdFullScreenContentClosed(); });
  _interestial->OnAdFullScreenContentFailed =
      WhileAlive([this](const engine::AdError& failure) { _interestial_OnAdFullScreenContentFailed(failure); });
}

void AdBehaviour::_interestial_OnAdFullScreenContentClosed() { LoadInterestial(); }

void AdBehaviour::_interestial_OnAdFullScreenContentFailed(const engine::AdError&) { LoadInterestial(); }
