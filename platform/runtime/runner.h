#pragma once
#include "platform/runtime/platform_services.h"
#include "platform/system/game_services.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Backend;
class ComponentRegistry;
class Engine;
struct WindowSettings;

// What the runner needs to know of the game it runs.
struct GameDescription {
  std::function<void(ComponentRegistry&)> RegisterComponents;
  // The leaderboards the game posts to (the local game-services stand-in keeps and lists them).
  std::vector<GameServices::Leaderboard> Leaderboards;
  // Asked at every sound: false keeps the game silent (the player's sound setting).
  std::function<bool()> SoundOn;
  // The game's own options and commands, printed after the engine's in the usage text.
  std::string Usage;
  // The scene a run opens without --scene, and the scene of level N for --level N.
  std::string FirstScene;
  std::function<std::string(int)> LevelScene;
  // Replays a posted run for a platform that proves scores (the local game-services stand-in does);
  // none: posts are taken unproven.
  PostedRunCheck CheckRun;
};

// One run of the game binary, set up from its command line and advanced a frame at a time, so
// that a plain loop or a browser's display refresh can drive it.
class RunSession {
 public:
  using BackendFactory = std::function<std::unique_ptr<Backend>(const WindowSettings&)>;
  // The session, or nullptr with the exit status (0 after --help or --version, 2 for bad
  // arguments or files, the message printed).
  static std::unique_ptr<RunSession> Start(int argc, const char* const* argv, const GameDescription& game,
                                           const BackendFactory& makeBackend, int& status);
  ~RunSession();

  // Runs one frame; false once the run is over (--frames reached, quit, window closed, a replay
  // failed).
  bool Frame();
  // The screenshot, the figures and the trace's end; the exit status.
  int Finish();
  Engine& GetEngine();
  // A --dt run: every frame advances the clock by the same simulated length.
  bool SimulatedClock() const;
  // --frames, or 0 for none.
  long FrameLimit() const;
  // Whether the caller waits out the rest of each frame at the target rate.
  bool Paced() const;
  // A player's run in a window: real time, no frame count, no replay. Frames that would show
  // nothing new are left out, and the caller may wait for a change instead (WaitForChange).
  bool LeavesOutUnchangedFrames() const;
  // Whether the last Frame() put a frame on screen.
  bool LastFramePresented() const;
  // Waits for an OS event, the next platform callback or at most MaxRestSeconds: a frame that
  // showed nothing new is followed by the next one only when something may have changed.
  void WaitForChange();
  // A frame tick's own timers (a countdown in a component) are seen this late at most while the
  // screen rests; so is an animation that starts from a tick rather than from input.
  static constexpr double MaxRestSeconds = 0.1;

 private:
  RunSession();
  struct Parts;
  std::unique_ptr<Parts> _parts;
  int _status = 0;
};

// The game binary's whole run: the command line, the engine with the game's components, the
// window or headless backend, the loop, and the figures at exit. Status 0 on success, 2 on bad
// arguments or bad files.
int RunFromCommandLine(int argc, const char* const* argv, const GameDescription& game);

}  // namespace engine
