/*
 * Runs the game from its arguments to its exit status: options first, then the trace, the engine,
 * the game services, a backend, an optional replay and the scene, and last the frame loop.
 * Failures on the way return through Fail with status 2. The main objects live on one function's
 * stack while the engine and a global hook are handed plain pointers to them, so the order of
 * declarations decides the order of teardown.
 */
#include "platform/system/runner.h"

#include "platform/input/replay.h"
#include "platform/render/desktop_backend.h"
#include "platform/scene/engine.h"
#include "platform/system/application.h"
#include "platform/system/backend.h"
#include "platform/system/frame_stats.h"
#include "platform/system/log.h"
#include "platform/system/options.h"
#include "platform/system/stand_in_leaderboard_screen.h"
#include "platform/system/trace.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace engine {
namespace {

std::filesystem::path DataFolder(const Options& options) {
  if (!options.PrefsFolder.empty()) return options.PrefsFolder;
  // SDL allocates the path, so it is copied and then released with SDL_free; without one the data
  // goes to a folder under the current directory.
  char* path = SDL_GetPrefPath("Quillmere", "quillmere");
  if (!path) return std::filesystem::current_path() / "quillmere-data";
  std::filesystem::path folder = path;
  SDL_free(path);
  return folder;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "quillmere: %s\n", message.c_str());
  return 2;
}

// Sleeps off what is left of the frame at the target rate (windows with vsync wait in swap).
void PaceFrame(std::chrono::steady_clock::time_point frameStart) {
  int target = Application::TargetFrameRate();
  if (target <= 0) return;
  // The deadline counts from the frame's start: at 60 the frame lasts about 16.7 ms, so 5 ms of
  // work leaves about 11.7 ms of sleep, and a late frame does not sleep at all.
  auto frameLength = std::chrono::duration<double>(1.0 / target);
  std::this_thread::sleep_until(frameStart +
                                std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameLength));
}

}  // namespace

int RunFromCommandLine(int argc, const char* const* argv, const GameDescription& game) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) return Fail(error + "\n" + UsageText());
  if (options.Help) {
    std::printf("%s", UsageText().c_str());
    return 0;
  }
  if (options.Version) {
    std::printf("quillmere %s\n", QUILLMERE_VERSION);
    return 0;
  }
  // Opened before the engine exists, so events emitted during its set-up can reach the file.
  if (!options.TraceFile.empty() && !Trace::OpenFile(options.TraceFile)) {
    return Fail("cannot write the trace to " + options.TraceFile);
  }

  Trace::TraceBodies(options.TraceBodies);
  if (!options.TraceBodies.empty() && options.TraceFile.empty()) return Fail("--trace-bodies needs --trace FILE");

  EngineSettings settings;
  if (!options.Assets.empty()) settings.Assets = options.Assets;
  settings.DataFolder = DataFolder(options);
  settings.SimulatedFrameSeconds = options.FrameSeconds;
  Engine engine(settings);
  game.RegisterComponents(engine.Registry());

  auto mode = GameServicesStandIn::ParseMode(options.Services).value_or(GameServicesStandIn::Mode::Online);
  GameServicesStandIn services(options.Player.empty() ? GameServicesStandIn::OsUserName() : options.Player,
                               settings.DataFolder, mode, game.Leaderboards);
  services.SetOverlayHook([&engine](const auto& rows) { StandInLeaderboardScreen::Open(engine, rows); });
  GameServices::Use(&services);
  // Declared after services, so on every return it runs first and the global pointer is cleared
  // before the object goes.
  struct UninstallServices {
    ~UninstallServices() { GameServices::Use(nullptr); }
  } uninstallServices;

  std::unique_ptr<Backend> backend;
  if (options.Headless) {
    backend = std::make_unique<HeadlessBackend>();
  } else {
    backend = MakeDesktopBackend({options.WindowWidth, options.WindowHeight, options.Fullscreen});
  }
  if (!backend->Open(error)) return Fail(error);
  engine.SetBackend(backend.get());
  backend->Attach(engine);
  // The backend goes before the engine (declared after it): the engine must not keep it.
  struct DetachBackend {
    Engine& engine;
    ~DetachBackend() { engine.SetBackend(nullptr); }
  } detachBackend{engine};

  std::unique_ptr<ReplayInputSource> replay;
  if (!options.ReplayFile.empty()) {
    replay = ReplayInputSource::Load(options.ReplayFile, engine, error);
    if (!replay) return Fail(error);
    engine.AddInputSource(replay.get());
  }

  if (!engine.LoadSceneNow(options.Scene, error)) return Fail(error);

  FrameStats stats;
  // 0 means measured time: elapsed then runs from one frame's start to the next, pacing included.
  // With 0.02 given, a frame advances by 0.02 s however long it took.
  double simulated = options.FrameSeconds.value_or(0);
  auto last = std::chrono::steady_clock::now();
  while (options.Frames == 0 || engine.FrameCount() < options.Frames) {
    auto start = std::chrono::steady_clock::now();
    double elapsed = simulated > 0 ? simulated : std::chrono::duration<double>(start - last).count();
    last = start;
    engine.RunFrame(elapsed);
    // Taken before PaceFrame, so the figures hold the work of a frame and not the sleep.
    stats.AddFrame(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (replay && replay->Failed(error)) return Fail(error);
    if (Application::QuitRequested() || backend->CloseRequested()) break;
    // Only a headless run with simulated time skips pacing: its time step does not depend on the
    // real clock, so it can run flat out.
    if (simulated == 0 || !backend->IsHeadless()) PaceFrame(start);
  }

  if (!options.ScreenshotFile.empty() && !backend->SaveScreenshot(options.ScreenshotFile, error)) return Fail(error);
  if (options.Stats) std::printf("%s\n", stats.Line(engine.FrameCount(), engine.PhysicsStepCount()).c_str());
  Trace::Close();
  return 0;
}

}  // namespace engine
