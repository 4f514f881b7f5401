#pragma once
#include "platform/input/input.h"
#include "platform/scene/component.h"
#include "platform/stand_in/game_services_stand_in.h"

#include <vector>

namespace engine {

class Engine;
class Text;

// PART OF THE LOCAL GAME-SERVICES STAND-IN: the leaderboard screen a real platform would show
// itself. It lists the stand-in's leaderboards with the best value posted from this device, over
// whatever screen is open, and blocks the touches meant for it. The back key or the close button
// leaves it; the back key it answers does not reach the screen underneath.
//
// Built from the prefab "StandInLeaderboards" into the current scene; rows are its children
// "Panel/Row0" .. "Panel/Row2", each with "Title" and "Value" labels.
class StandInLeaderboardScreen : public Component, public InputSource {
 public:
  static constexpr const char* PrefabName = "StandInLeaderboards";

  // Opens the screen in the engine's current scene; false when the prefab cannot be built.
  static bool Open(Engine& engine, const std::vector<GameServicesStandIn::LeaderboardEntry>& rows);

  ~StandInLeaderboardScreen() override;
  void Reflect(FieldBinder& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void Show(const std::vector<GameServicesStandIn::LeaderboardEntry>& rows);
  void Close();
  void Deliver(long frame, Input& input) override;

 private:
  Engine* _listeningTo = nullptr;  // the engine whose input this screen reads, while enabled
};

}  // namespace engine
