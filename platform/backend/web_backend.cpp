#include "platform/backend/web_backend.h"

#include "platform/input/input.h"
#include "platform/system/preferences.h"
#include "platform/system/process_state.h"

#include <emscripten.h>

namespace engine {
namespace {

// Presses of the browser's back button since the last frame (the page calls in between frames).
int& PendingBackPresses() {
  static int presses = 0;
  return presses;
}
bool& DeliveredBackPress() {
  static bool delivered = false;
  return delivered;
}
[[maybe_unused]] const bool Registered = ProcessState::Register("web-back", [] {
  PendingBackPresses() = 0;
  DeliveredBackPress() = false;
});

// SDL does the canvas (its CSS size fills the page; SDL draws at devicePixelRatio times it and
// follows resizes and rotations) and its events; this adds what SDL leaves to the page.
class WebBackend final : public Backend {
 public:
  explicit WebBackend(std::unique_ptr<Backend> sdl) : _sdl(std::move(sdl)) {}

  bool Open(std::string& error) override { return _sdl->Open(error); }
  void Attach(BackendHost& engine) override { _sdl->Attach(engine); }
  void PollEvents(Input& input) override {
    // A press is released the frame after, as a key would be.
    if (_backHeld) {
      input.ReleaseBack();
      _backHeld = false;
    }
    _sdl->PollEvents(input);
    if (PendingBackPresses() > 0) {
      PendingBackPresses() = 0;
      input.PressBack();
      _backHeld = true;
      DeliveredBackPress() = true;
    }
  }
  void Render(Scene& scene) override { _sdl->Render(scene); }
  long FramesPresented() const override { return _sdl->FramesPresented(); }
  // A page is closed by its browser, never by the game.
  bool CloseRequested() const override { return false; }
  bool SaveScreenshot(const std::string& path, std::string& error) override {
    return _sdl->SaveScreenshot(path, error);
  }
  bool IsHeadless() const override { return false; }
  void PlaySound(const std::string& clip, float volume) override { _sdl->PlaySound(clip, volume); }

 private:
  std::unique_ptr<Backend> _sdl;
  bool _backHeld = false;
};

}  // namespace

bool TakeDeliveredBackPress() {
  bool delivered = DeliveredBackPress();
  DeliveredBackPress() = false;
  return delivered;
}

std::unique_ptr<Backend> MakeWebBackend(const WindowSettings& settings) {
  return std::make_unique<WebBackend>(MakeDesktopBackend(settings));
}

}  // namespace engine

// The page's popstate handler: the browser's back button, kept from leaving the page.
extern "C" EMSCRIPTEN_KEEPALIVE void quillmere_press_back() { ++engine::PendingBackPresses(); }

// The page's word on carrying the last write-out to IndexedDB: 0 kept, 1 refused with an error,
// 2 aborted (the browser's quota), 3 no answer in time. A failure is retried as a failed
// write-out is, and the player is told.
extern "C" EMSCRIPTEN_KEEPALIVE void quillmere_storage_carried(int outcome) {
  auto& store = engine::Preferences::Store();
  switch (outcome) {
    case 0:
      store.CarryDone();
      break;
    case 2:
      store.CarryFailed("aborted: storage full");
      break;
    case 3:
      store.CarryFailed("no answer in time");
      break;
    default:
      store.CarryFailed("refused");
      break;
  }
}
