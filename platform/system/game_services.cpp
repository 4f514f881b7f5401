#include "platform/system/game_services.h"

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
    if (done) MainThread::Post(0, [done] { done(false); });
  }
  void ReportScore(int64_t, const std::string&, std::function<void(bool)> done) override {
    if (done) MainThread::Post(0, [done] { done(false); });
  }
  void ShowLeaderboards() override {}
};

NoGameServices& None() {
  static NoGameServices none;
  return none;
}

GameServices*& CurrentServices() {
  static GameServices* current = &None();
  return current;
}

[[maybe_unused]] const bool Registered = ProcessState::Register("game-services", [] { CurrentServices() = &None(); });

}  // namespace

GameServices& GameServices::Current() { return *CurrentServices(); }

void GameServices::Use(GameServices* services) { CurrentServices() = services ? services : &None(); }

}  // namespace engine
