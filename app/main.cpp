#include "app/game_components.h"
#include "core/app_settings.h"
#include "platform/runtime/runner.h"
#include "services/game_service_ids.h"

int main(int argc, char** argv) {
  engine::GameDescription game;
  game.RegisterComponents = RegisterGameComponents;
  // The options dialog's sound toggle silences every sound of the game, not only the menus'.
  game.SoundOn = [] { return AppSettings::Sound(); };
  for (auto& board : GameServiceIds::Leaderboards) game.Leaderboards.push_back({board.Id, board.Title});
  return engine::RunFromCommandLine(argc, argv, game);
}
