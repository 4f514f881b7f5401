#include "app/designer_tools.h"
#include "app/game_components.h"
#include "app/run_verify.h"
#include "core/app_settings.h"
#include "core/game.h"
#include "core/scene_names.h"
#include "platform/runtime/runner.h"
#include "services/game_service_ids.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// The game's own option, taken out before the engine reads the rest: --first-drag-spent starts
// the run as if a drag had been made already, so the first launch is not the 2.5 times faster
// first swipe of a fresh run. The designer tools measure every level that way, and a recording
// (--record) is made that way so that it replays under them.
std::vector<const char*> TakeGameOptions(int argc, char** argv) {
  std::vector<const char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--first-drag-spent") == 0) {
      Game::GlobalIsFirstDrag = false;
      continue;
    }
    if (std::strcmp(argv[i], "--record") == 0) Game::GlobalIsFirstDrag = false;
    rest.push_back(argv[i]);
  }
  return rest;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto status = RunDesignerTool(argc, argv)) return *status;
  std::vector<const char*> arguments = TakeGameOptions(argc, argv);
  engine::GameDescription game;
  game.RegisterComponents = RegisterGameComponents;
  game.FirstScene = SceneNames::MainMenu;
  game.LevelScene = SceneNames::Level;
  game.Usage =
      std::string("  --first-drag-spent start as if a drag had been made (the later launch, not the first)\n") +
      DesignerToolsUsage();
  // The options dialog's sound toggle silences every sound of the game, not only the menus'.
  game.SoundOn = [] { return AppSettings::Sound(); };
  for (auto& board : GameServiceIds::Leaderboards) game.Leaderboards.push_back({board.Id, board.Title});
#ifndef __EMSCRIPTEN__
  // The stand-in proves a posted best by replaying its run with this very binary.
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = argv[0];
  game.CheckRun = [self](const std::filesystem::path& assets, const std::string& runText) {
    return CheckRunInOwnProcess(self, assets, runText);
  };
#endif
  return engine::RunFromCommandLine(static_cast<int>(arguments.size()), arguments.data(), game);
}
