#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// What the game needs of a mobile ads SDK: one start-up, one banner view, and interstitials loaded
// on request and shown once. Completions and events always arrive later on the main thread (see
// MainThread), never inside the call that started them.

struct AdError {
  std::string Message;
};

enum class AdPosition { Top };

// The one banner view: the standard banner size at its position, over every scene. Visible from
// creation unless hidden.
class BannerView {
 public:
  virtual ~BannerView() = default;

  // Loads the next ad into the view.
  virtual void LoadAd() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Removes the view from the screen; it does nothing afterwards.
  virtual void Destroy() = 0;
  // Whether the view stands on the screen now.
  virtual bool IsShown() const = 0;
};

// A full-screen advertisement, loaded on request and shown once.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;

  // Loaded, not yet shown and not destroyed.
  virtual bool CanShowAd() const = 0;
  // Covers the screen until the player closes it, then raises OnAdFullScreenContentClosed; raises
  // OnAdFullScreenContentFailed instead when it cannot show.
  virtual void Show() = 0;
  // Drops the ad; an open screen of it closes without raising events.
  virtual void Destroy() = 0;
  virtual std::string ResponseInfo() const = 0;

  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdError& error)> OnAdFullScreenContentFailed;
};

class Ads {
 public:
  virtual ~Ads() = default;

  // Starts the SDK; `done` runs once it is ready, or never (no ads network, ads turned off).
  virtual void Initialize(std::function<void()> done) = 0;
  virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdPosition position) = 0;
  // `done` receives the ad, or none and an error (no ad to fill the request).
  using InterstitialLoaded = std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;
  virtual void LoadInterstitial(const std::string& adUnitId, InterstitialLoaded done) = 0;

  // The process-wide SDK; one that never starts, so shows nothing, until the platform installs
  // another.
  static Ads& Current();
  static void Use(Ads* ads);
};

}  // namespace engine
