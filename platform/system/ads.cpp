#include "platform/system/ads.h"

#include "platform/system/installed_service.h"
#include "platform/system/process_state.h"

namespace engine {
namespace {

// A banner of a platform without ads: never on the screen.
class NoBanner final : public BannerView {
 public:
  void LoadAd() override {}
  void Show() override {}
  void Hide() override {}
  void Destroy() override {}
  bool IsShown() const override { return false; }
};

// Until the platform installs an SDK: it never finishes starting and no interstitial ever loads,
// so the game never reaches a banner or an interstitial.
class NoAds final : public Ads {
 public:
  void Initialize(std::function<void()>) override {}
  std::unique_ptr<BannerView> CreateBanner(const std::string&, AdPosition) override {
    return std::make_unique<NoBanner>();
  }
  void LoadInterstitial(const std::string&, InterstitialLoaded) override {}
};

InstalledService<Ads, NoAds>& Installed() {
  static InstalledService<Ads, NoAds> installed;
  return installed;
}

[[maybe_unused]] const bool Registered = ProcessState::Register("ads", [] { Installed().Use(nullptr); });

}  // namespace

Ads& Ads::Current() { return Installed().Current(); }

void Ads::Use(Ads* ads) { Installed().Use(ads); }

}  // namespace engine
