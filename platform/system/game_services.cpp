/*
 * Holds the process's one game-services platform and a signed-out fallback for it. Current() and
 * Use() go through the same installed slot, and a process reset puts the fallback back into it.
 */
#include "platform/system/game_services.h"

#include "platform/system/installed_service.h"
#include "platform/system/main_thread.h"
#include "platform/system/process_state.h"

namespace engine {
namespace {

// Until the app installs a platform: never signed in, every call completes with failure.
class NoGameServices final : public GameServices {
 public:
  void Activate() override {}
  bool IsAuthenticated() const override { return false; }
  std::string UserName() const override { return ""; }
  void SignIn(std::function<void(bool)> done) override {
    // Posted, not called here, so that the callback runs from a later pump, outside this call. An
    // empty callback posts nothing, since calling it would throw.
    if (done) MainThread::Post(0, [done] { done(false); });
  }
  void ReportScore(int64_t, const std::string&, std::function<void(bool)> done) override {
    if (done) MainThread::Post(0, [done] { done(false); });
  }
  void ShowLeaderboards() override {}
};

InstalledService<GameServices, NoGameServices>& Installed() {
  static InstalledService<GameServices, NoGameServices> installed;
  return installed;
}

[[maybe_unused]] const bool Registered = ProcessState::Register("game-services", [] { Installed().Use(nullptr); });

}  // namespace

GameServices& GameServices::Current() { return Installed().Current(); }

void GameServices::Use(GameServices* services) { Installed().Use(services); }

}  // namespace engine
