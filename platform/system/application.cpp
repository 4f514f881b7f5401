/*
 * Keeps the quit request and the frame-rate target in one process-wide state behind static
 * methods. Quit ends nothing itself: it raises a flag that stays up until ResetQuitRequest, and
 * callers learn of it through QuitRequested.
 */
#include "platform/system/application.h"

#include "platform/system/config.h"
#include "platform/system/log.h"
#include "platform/system/process_state.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <SDL.h>

namespace engine {
namespace {
struct AppState {
  bool quit = false;
  int targetFrameRate = 60;
  bool openLinks = false;
};
// Built on first use, so it does not depend on the order in which files initialise their statics.
AppState& State() {
  static AppState state;
  return state;
}
// The callback puts every field back to its default.
[[maybe_unused]] const bool Registered = ProcessState::Register("application", [] { State() = AppState{}; });
}  // namespace

std::string Application::PackageIdentifier() { return Config::PackageIdentifier; }

void Application::OpenURL(const std::string& url) {
  Trace::Emit("url", {{"url", url}});
  // Headless runs and tests only record the request; the desktop app hands it to the system.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_OpenURL(url.c_str()) != 0) {
    Log::Error(std::string("could not open ") + url + ": " + SDL_GetError());
  }
}

void Application::Quit() {
  // Repeated calls trace a single event until the request is reset.
  if (!State().quit) Trace::Emit("quit");
  State().quit = true;
}

bool Application::QuitRequested() { return State().quit; }
void Application::ResetQuitRequest() { State().quit = false; }

void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }
int Application::TargetFrameRate() { return State().targetFrameRate; }

}  // namespace engine
