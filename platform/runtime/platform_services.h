#pragma once
#include "platform/system/game_services.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AdsStandIn;
class ComponentRegistry;
class Engine;
class GameServicesStandIn;
struct Options;

// The components of the screens the platform shows itself (the local stand-ins' leaderboard
// screen and interstitial), for every engine that loads the game's scenes: a run's and the
// designer tools'.
void RegisterPlatformComponents(ComponentRegistry& registry);

// Replays a posted run (with the assets folder of the run) for a platform that proves the scores
// it is sent.
using PostedRunCheck =
    std::function<GameServices::RunVerdict(const std::filesystem::path& assets, const std::string& runText)>;

// The platform's services for one run, installed as GameServices::Current() and Ads::Current()
// while it lives. On the desktop and in the browser they are the local stand-ins, set up from
// --player, --services and --ads; the leaderboard screen and the ads' screens draw into `engine`.
class PlatformServices {
 public:
  // `dataFolder` keeps the posted scores; `leaderboards` are the ones the game posts to; an empty
  // `checkRun` takes posts unproven.
  PlatformServices(Engine& engine, const Options& options, const std::filesystem::path& dataFolder,
                   const std::filesystem::path& assets, std::vector<GameServices::Leaderboard> leaderboards,
                   const PostedRunCheck& checkRun);
  PlatformServices(const PlatformServices&) = delete;
  PlatformServices& operator=(const PlatformServices&) = delete;
  // Uninstalls both; the engine must outlive them.
  ~PlatformServices();

 private:
  std::unique_ptr<GameServicesStandIn> _services;
  std::unique_ptr<AdsStandIn> _ads;  // uninstalls itself as it goes
};

}  // namespace engine
