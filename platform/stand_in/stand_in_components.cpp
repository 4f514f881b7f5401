#include "platform/stand_in/stand_in_components.h"

#include "platform/scene/component_registry.h"
#include "platform/stand_in/ads_stand_in.h"
#include "platform/stand_in/stand_in_leaderboard_screen.h"

namespace engine {

void RegisterStandInComponents(ComponentRegistry& registry) {
  registry.Register<StandInLeaderboardScreen>();
  registry.Register<StandInInterstitialScreen>();
}

}  // namespace engine
