/*
 * Sets up the local game services and ads for one run and installs each as the current one once it
 * is configured, game services first.
 */
#include "platform/runtime/platform_services.h"

#include "platform/stand_in/ads_stand_in.h"
#include "platform/stand_in/game_services_stand_in.h"
#include "platform/stand_in/stand_in_components.h"
#include "platform/stand_in/stand_in_leaderboard_screen.h"
#include "platform/system/ads.h"
#include "platform/system/options.h"

namespace engine {

void RegisterPlatformComponents(ComponentRegistry& registry) { RegisterStandInComponents(registry); }

PlatformServices::PlatformServices(Engine& engine, const Options& options, const std::filesystem::path& dataFolder,
                                   const std::filesystem::path& assets,
                                   std::vector<GameServices::Leaderboard> leaderboards,
                                   const PostedRunCheck& checkRun) {
  // Text that parses to no mode falls back to Online, as the ads mode falls back to On, without an
  // error.
  auto mode = GameServicesStandIn::ParseMode(options.Services).value_or(GameServicesStandIn::Mode::Online);
  _services =
      std::make_unique<GameServicesStandIn>(options.Player.empty() ? GameServicesStandIn::OsUserName() : options.Player,
                                            dataFolder, mode, std::move(leaderboards));
  _services->SetOverlayHook([&engine](const auto& rows) { StandInLeaderboardScreen::Open(engine, rows); });
  if (checkRun) {
    // Both captures are copies, since the constructor's reference parameters may be gone by the
    // time a run is checked.
    _services->SetRunCheck([checkRun, assets](const std::string& text) { return checkRun(assets, text); });
  }
  GameServices::Use(_services.get());
  _ads = std::make_unique<AdsStandIn>(engine, AdsStandIn::ParseMode(options.Ads).value_or(AdsStandIn::Mode::On));
  Ads::Use(_ads.get());
}

PlatformServices::~PlatformServices() {
  // Uninstalls only its own services: if others were installed in the meantime, they stay current.
  if (&GameServices::Current() == _services.get()) GameServices::Use(nullptr);
}

}  // namespace engine
