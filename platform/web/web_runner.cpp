// The game's run in a browser: the browser calls a frame on each display refresh
// (requestAnimationFrame); the session lives on the heap between the calls. No Asyncify.
#include "platform/backend/web_backend.h"
#include "platform/engine/engine.h"
#include "platform/runtime/runner.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/system/application.h"
#include "platform/system/trace.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_layout.h"

#include <nlohmann/json.hpp>

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

// EM_ASM blocks name their arguments $0, $1.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace engine {
namespace {

struct WebRun {
  std::unique_ptr<RunSession> session;
  bool firstFrameShown = false;
};

// The running game's engine, for the page's tests.
Engine*& RunningEngine() {
  static Engine* engine = nullptr;
  return engine;
}

// The page's visibility straight away, not at the next frame: a hidden page gets no frames, and
// a phone may end it without one.
EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
  static_cast<Engine*>(data)->SetHidden(event->hidden != 0);
  return EM_FALSE;
}

void RunOneFrame(void* data) {
  auto* run = static_cast<WebRun*>(data);
  bool goesOn = false;
  try {
    goesOn = run->session->Frame();
  } catch (const std::exception& e) {
    // A browser would only say "Uncaught" and a number; the page stays, the game stops.
    std::fprintf(stderr, "error: the game stopped: %s\n", e.what());
    emscripten_cancel_main_loop();
    EM_ASM({
      if (Module.quillmereFinished) Module.quillmereFinished(70);
    });
    return;
  }
  if (!run->firstFrameShown) {
    run->firstFrameShown = true;
    EM_ASM({
      if (Module.quillmereFirstFrame) Module.quillmereFirstFrame();
    });
  }
  bool quits = !goesOn && Application::QuitRequested();
  // The page puts its history trap back once the game has taken the browser's back press, or
  // lets the next press leave when it quit the game.
  if (TakeDeliveredBackPress() || quits) {
    EM_ASM(
        {
          if (Module.quillmereBackHandled) Module.quillmereBackHandled($0);
        },
        quits ? 1 : 0);
  }
  if (quits) {
    // The back key on the main menu quits an app; a page stays where it is.
    Application::ResetQuitRequest();
    return;
  }
  if (goesOn) return;
  int status = run->session->Finish();
  RunningEngine() = nullptr;
  emscripten_cancel_main_loop();
  delete run;
  EM_ASM(
      {
        if (Module.quillmereFinished) Module.quillmereFinished($0);
      },
      status);
}

}  // namespace

int RunFromCommandLine(int argc, const char* const* argv, const GameDescription& game) {
  // A browser has no OS user: the local game-services stand-in signs in a plain "Player".
  if (const char* user = std::getenv("USER"); !user || std::string(user) == "web_user") {
    setenv("USER", "Player", 1);
  }
  auto run = std::make_unique<WebRun>();
  int status = 0;
  try {
    run->session = RunSession::Start(argc, argv, game, MakeWebBackend, status);
  } catch (const std::exception& e) {
    // A browser would only say "Uncaught" and a number.
    std::fprintf(stderr, "error: the game stopped at start-up: %s\n", e.what());
    status = 2;
  }
  if (!run->session) {
    EM_ASM(
        {
          if (Module.quillmereFinished) Module.quillmereFinished($0);
        },
        status);
    return status;
  }
  Engine& engine = run->session->GetEngine();
  RunningEngine() = &engine;
  engine.Prefs().OnWrittenOut([] {
    EM_ASM({
      if (Module.quillmereSyncStorage) Module.quillmereSyncStorage();
    });
  });
  emscripten_set_visibilitychange_callback(&engine, EM_FALSE, VisibilityChanged);
  bool batch = run->session->SimulatedClock() && run->session->FrameLimit() > 0;
  // On the display's refresh; main returns and the page keeps the runtime alive.
  emscripten_set_main_loop_arg(RunOneFrame, run.release(), 0, EM_FALSE);
  // A batch run (a simulated clock and a frame limit: tests) needs no display to keep time, so
  // its frames run back to back; a replay without a limit plays at the display's pace.
  if (batch) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  return 0;
}

}  // namespace engine

// For the page's tests: the trace file as far as it goes.
extern "C" EMSCRIPTEN_KEEPALIVE void quillmere_flush_trace() { engine::Trace::Flush(); }

// For the page's tests: where every control and label of the current screen lies, as fractions
// of the canvas (origin top left, as the page measures), by object name: [{"name", "kind",
// "rect": [left, top, right, bottom]}].
extern "C" EMSCRIPTEN_KEEPALIVE const char* quillmere_control_rects() {
  static std::string text;
  nlohmann::json list = nlohmann::json::array();
  engine::Engine* engine = engine::RunningEngine();
  engine::Scene* scene = engine ? engine->CurrentScene() : nullptr;
  if (scene) {
    engine::Vec2 size = engine->Canvas().CanvasSize;
    auto add = [&](engine::Component* component, const char* kind) {
      auto* transform = component->Object().GetComponent<engine::RectTransform>();
      if (!transform) return;
      engine::Rect rect = engine::FrameOf(transform->Object(), size).CanvasRect();
      list.push_back(
          {{"name", component->Object().Name()},
           {"kind", kind},
           {"rect", {rect.Min.x / size.x, 1 - rect.Max.y / size.y, rect.Max.x / size.x, 1 - rect.Min.y / size.y}}});
    };
    for (auto* button : scene->FindAll<engine::Button>()) add(button, "button");
    for (auto* toggle : scene->FindAll<engine::Toggle>()) add(toggle, "toggle");
    for (auto* label : scene->FindAll<engine::Text>()) {
      if (!label->GetText().empty()) add(label, "text");
    }
  }
  text = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return text.c_str();
}
