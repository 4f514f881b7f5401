/*
 * Turns a command line into a run and drives it frame by frame. Start parses the options and then
 * builds the engine, services, backend, input sources and first scene, in that order, giving up
 * with a message and a status at the first failure. Frame ticks the engine by measured or
 * simulated time and tells whether to go on; Finish writes what needs the completed run. They
 * share their state through Parts, and the desktop loop at the end paces or rests between frames.
 */
#include "platform/runtime/runner.h"

#include "platform/backend/desktop_backend.h"
#include "platform/engine/engine.h"
#include "platform/replay/replay.h"
#include "platform/replay/replay_recorder.h"
#include "platform/runtime/frame_stats.h"
#include "platform/system/application.h"
#include "platform/system/backend.h"
#include "platform/system/log.h"
#include "platform/system/main_thread.h"
#include "platform/system/options.h"
#include "platform/system/trace.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace engine {
namespace {

// The scene the command line asks for: --scene as it stands, --level as the game names it, or
// the game's first scene.
std::string FirstSceneOf(const Options& options, const GameDescription& game) {
  // A level wins over a scene when both are given, but is passed over if the game supplies no
  // LevelScene.
  if (options.Level && game.LevelScene) return game.LevelScene(*options.Level);
  return options.Scene.empty() ? game.FirstScene : options.Scene;
}

std::filesystem::path DataFolder(const Options& options) {
  if (!options.PrefsFolder.empty()) return options.PrefsFolder;
  // The string belongs to the caller, so it is copied into a path before SDL_free releases it.
  // When SDL has no folder to offer, the data goes under the working directory.
  char* path = SDL_GetPrefPath("Quillmere", "quillmere");
  if (!path) return std::filesystem::current_path() / "quillmere-data";
  std::filesystem::path folder = path;
  SDL_free(path);
  return folder;
}

// Returns the status so that a caller can report and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "quillmere: %s\n", message.c_str());
  return 2;
}

// Runs that count frames (a frame limit, a simulated clock, a replay or a recording) draw every
// frame; a player's run leaves out those that would show nothing new.
bool CountsFrames(const Options& options) {
  return options.FrameSeconds || options.Frames != 0 || !options.ReplayFile.empty() || !options.RecordFile.empty();
}

#ifndef __EMSCRIPTEN__
// Sleeps off what is left of the frame at the target rate (windows with vsync wait in swap).
void PaceFrame(std::chrono::steady_clock::time_point frameStart) {
  int target = Application::TargetFrameRate();
  if (target <= 0) return;
  auto frameLength = std::chrono::duration<double>(1.0 / target);
  // The deadline counts from the frame's start: at 60 frames a second, a 6 ms frame sleeps about
  // 10.7 ms, and one that took 20 ms does not sleep.
  std::this_thread::sleep_until(frameStart +
                                std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameLength));
}
#endif

}  // namespace

// Everything one run needs, on the heap: a plain loop drives it on the desktop, the browser's
// display refresh on the web (where the caller's stack is gone between frames).
struct RunSession::Parts {
  Options options;
  // Declared before the services and the replay, which refer to it: members are destroyed in
  // reverse order, so the engine outlives them.
  std::unique_ptr<Engine> engine;
  std::unique_ptr<PlatformServices> services;  // uninstalls itself as it goes, before the engine
  std::unique_ptr<Backend> backend;
  std::unique_ptr<ReplayInputSource> replay;
  ReplayRecorder recorder;
  FrameStats stats;
  // Seconds each frame advances the clock; 0 means the real clock is measured instead.
  double simulated = 0;
  std::chrono::steady_clock::time_point last;
  std::chrono::steady_clock::time_point frameStart;
  // The backend's presented count just before the latest frame; a different count afterwards means
  // that frame reached the screen.
  long presentedBefore = 0;

  ~Parts() {
    // The backend goes before the engine: the engine must not keep it.
    if (engine) engine->SetBackend(nullptr);
    backend.reset();
  }
};

RunSession::RunSession() : _parts(std::make_unique<Parts>()) {}
// Defaulted here, where Parts is complete, because unique_ptr cannot delete a type the header only
// declares.
RunSession::~RunSession() = default;

std::unique_ptr<RunSession> RunSession::Start(int argc, const char* const* argv, const GameDescription& game,
                                              const BackendFactory& makeBackend, int& status) {
  status = 0;
  // The constructor is private, which std::make_unique could not reach.
  auto session = std::unique_ptr<RunSession>(new RunSession());
  Parts& run = *session->_parts;
  Options& options = run.options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    status = Fail(error + "\n" + UsageText() + game.Usage);
    return nullptr;
  }
  if (options.Help) {
    std::printf("%s%s", UsageText().c_str(), game.Usage.c_str());
    return nullptr;
  }
  if (options.Version) {
    std::printf("quillmere %s\n", QUILLMERE_VERSION);
    return nullptr;
  }
  if (!options.TraceFile.empty() && !Trace::OpenFile(options.TraceFile)) {
    status = Fail("cannot write the trace to " + options.TraceFile);
    return nullptr;
  }

  Trace::TraceBodies(options.TraceBodies);
  if (!options.TraceBodies.empty() && options.TraceFile.empty()) {
    status = Fail("--trace-bodies needs --trace FILE");
    return nullptr;
  }

  // A recording is replayed frame by frame, so its frames must each stand for the same time.
  if (!options.RecordFile.empty() && !options.FrameSeconds) options.FrameSeconds = 1.0 / 60.0;

  EngineSettings settings;
  if (!options.Assets.empty()) settings.Assets = options.Assets;
  settings.DataFolder = DataFolder(options);
  settings.SimulatedFrameSeconds = options.FrameSeconds;
  run.engine = std::make_unique<Engine>(settings);
  Engine& engine = *run.engine;
  RegisterPlatformComponents(engine.Registry());
  game.RegisterComponents(engine.Registry());
  if (game.SoundOn) engine.SetSoundGate(game.SoundOn);

  run.services = std::make_unique<PlatformServices>(engine, options, settings.DataFolder, settings.Assets,
                                                    game.Leaderboards, game.CheckRun);

  if (options.Headless) {
    run.backend = std::make_unique<HeadlessBackend>();
  } else {
    run.backend = makeBackend({options.WindowWidth, options.WindowHeight, options.Fullscreen, options.FullRedraw,
                               options.LeaveOutUnchanged || !CountsFrames(options), options.Layered});
  }
  // Opened before the engine is given it, so the engine never holds a backend that failed to open.
  if (!run.backend->Open(error)) {
    status = Fail(error);
    return nullptr;
  }
  engine.SetBackend(run.backend.get());
  run.backend->Attach(engine);

  if (!options.ReplayFile.empty()) {
    run.replay = ReplayInputSource::Load(options.ReplayFile, engine, error);
    if (!run.replay) {
      status = Fail(error);
      return nullptr;
    }
    // The engine gets a plain pointer; Parts keeps the ownership.
    engine.AddInputSource(run.replay.get());
  }
  // Last, so it sees the window's input and the replay's alike.
  if (!options.RecordFile.empty()) engine.AddInputSource(&run.recorder);

  if (!engine.LoadSceneNow(FirstSceneOf(options, game), error)) {
    status = Fail(error);
    return nullptr;
  }
  run.simulated = options.FrameSeconds.value_or(0);
  // Started after the scene has loaded, so the loading time does not count towards the first
  // frame's elapsed time.
  run.last = std::chrono::steady_clock::now();
  return session;
}

Engine& RunSession::GetEngine() { return *_parts->engine; }
bool RunSession::SimulatedClock() const { return _parts->simulated > 0; }
long RunSession::FrameLimit() const { return _parts->options.Frames; }
// Only a headless run on the simulated clock goes as fast as it can; a real clock or a window
// needs the pacing.
bool RunSession::Paced() const { return _parts->simulated == 0 || !_parts->backend->IsHeadless(); }
bool RunSession::LeavesOutUnchangedFrames() const {
  // The LeaveOutUnchanged option has no say here: a run that counts frames keeps its steady loop
  // even with it set.
  return !CountsFrames(_parts->options) && !_parts->backend->IsHeadless();
}
bool RunSession::LastFramePresented() const { return _parts->backend->FramesPresented() != _parts->presentedBefore; }

void RunSession::WaitForChange() {
  double seconds = MaxRestSeconds;
  double due = MainThread::SecondsUntilNextDue();
  // A negative value leaves the cap of 0.1 s as it is, 0.03 shortens the wait to 0.03 s, and 0
  // skips it.
  if (due >= 0.0) seconds = std::min(seconds, due);
  if (seconds > 0.0) _parts->backend->WaitForEvents(seconds);
}

bool RunSession::Frame() {
  Parts& run = *_parts;
  Engine& engine = *run.engine;
  // With a limit of 3, the call that brings the count to 3 already returns false at the end; this
  // check keeps a further call from running a fourth frame.
  if (run.options.Frames != 0 && engine.FrameCount() >= run.options.Frames) return false;
  run.frameStart = std::chrono::steady_clock::now();
  run.presentedBefore = run.backend->FramesPresented();
  // Real time is measured from one frame's start to the next, so it includes any sleep or rest in
  // between. A simulated run passes the same length however long the frame took.
  double elapsed = run.simulated > 0 ? run.simulated : std::chrono::duration<double>(run.frameStart - run.last).count();
  run.last = run.frameStart;
  engine.RunFrame(elapsed);
  // Taken right after the tick, so the loop's own sleeping and waiting stay out of the
  // percentiles.
  run.stats.AddFrame(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - run.frameStart).count());
  std::string error;
  // Looked at before the quit request, so a replay that failed in the same frame still ends the
  // run with its error status.
  if (run.replay && run.replay->Failed(error)) {
    _status = Fail(error);
    return false;
  }
  if (Application::QuitRequested() || run.backend->CloseRequested()) return false;
  return run.options.Frames == 0 || engine.FrameCount() < run.options.Frames;
}

int RunSession::Finish() {
  Parts& run = *_parts;
  // After a failed replay the status goes out as it is, with no recording, screenshot or stats.
  if (_status != 0) return _status;
  std::string error;
  if (!run.options.RecordFile.empty() && !run.recorder.Save(run.options.RecordFile, error)) return Fail(error);
  if (!run.options.ScreenshotFile.empty() && !run.backend->SaveScreenshot(run.options.ScreenshotFile, error)) {
    return Fail(error);
  }
  if (run.options.Stats) {
    std::printf("%s frames_presented=%ld\n",
                run.stats.Line(run.engine->FrameCount(), run.engine->PhysicsStepCount()).c_str(),
                run.backend->FramesPresented());
  }
  // A trace that could not be completed turns an otherwise successful run into status 2.
  if (!Trace::Close()) return Fail("cannot write the trace to " + run.options.TraceFile);
  return 0;
}

#ifndef __EMSCRIPTEN__
// The browser's loop is platform/web/web_runner.cpp.
int RunFromCommandLine(int argc, const char* const* argv, const GameDescription& game) {
  int status = 0;
  auto session = RunSession::Start(argc, argv, game, MakeDesktopBackend, status);
  if (!session) return status;
  while (true) {
    auto start = std::chrono::steady_clock::now();
    if (!session->Frame()) break;
    // Resting follows only a frame that presented nothing. After a presented one the loop goes
    // straight to pacing, so continuous motion keeps the target rate.
    if (session->LeavesOutUnchangedFrames() && !session->LastFramePresented()) {
      session->WaitForChange();
    } else if (session->Paced()) {
      PaceFrame(start);
    }
  }
  return session->Finish();
}
#endif

}  // namespace engine
