// One call puts every process-wide value back as it was when the program started.
#include "platform/system/process_state.h"

#include "platform/physics/physics_world.h"
#include "platform/system/ads.h"
#include "platform/system/application.h"
#include "platform/system/clock.h"
#include "platform/system/game_services.h"
#include "platform/system/log.h"
#include "platform/system/main_thread.h"
#include "platform/system/preferences.h"
#include "platform/system/trace.h"
#include "tests/support/process_fixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using engine::ProcessState;

namespace {

// Answers true from IsAuthenticated, so the check after the reset can tell this object from
// whatever Current() returns then. SignIn and ReportScore drop their callbacks without calling
// them.
class SignedInServices final : public engine::GameServices {
 public:
  void Activate() override {}
  bool IsAuthenticated() const override { return true; }
  std::string UserName() const override { return "Ada"; }
  void SignIn(std::function<void(bool)>) override {}
  void ReportScore(int64_t, const std::string&, std::function<void(bool)>) override {}
  void ShowLeaderboards() override {}
};

// Ready at once, with nothing to show.
class ReadyAds final : public engine::Ads {
 public:
  // Runs the callback before returning, so a flag set in it is true right after Initialize. The
  // last ads check relies on this: a false flag means this object is no longer the current one.
  void Initialize(std::function<void()> done) override { done(); }
  std::unique_ptr<engine::BannerView> CreateBanner(const std::string&, engine::AdPosition) override { return nullptr; }
  void LoadInterstitial(const std::string&, InterstitialLoaded) override {}
};

class ProcessStateTest : public ProcessFixture {};

// Looks for each name instead of comparing whole lists, so further registered values do not break
// the test.
TEST_F(ProcessStateTest, EveryEngineValueIsRegistered) {
  std::vector<std::string> names = ProcessState::Names();
  for (const char* name :
       {"ads", "application", "clock", "game-services", "gravity", "log", "main-thread", "preferences", "trace"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// The clock has taken this name already, and Register reports a taken name by returning false.
TEST_F(ProcessStateTest, ANameIsRegisteredOnce) {
  EXPECT_FALSE(ProcessState::Register("clock", [] {}));
}

// Moves each value away from its starting state first, because a reset proves nothing about a
// value that never changed.
TEST_F(ProcessStateTest, ResetPutsEveryEngineValueBack) {
  engine::PreferenceStore elsewhere;
  // Written before Use switches stores, so the key lands in the store that was current until then
  // and not in elsewhere. The HasKey check below thus shows that the earlier store was emptied,
  // not merely selected again.
  engine::Preferences::SetInt("Sound", 0);
  engine::Preferences::Use(&elsewhere);
  engine::Clock::UseSimulatedTime();
  engine::Trace::Capture(true);
  engine::Trace::SetCounters(5, 9);
  engine::Trace::Emit("before");
  engine::MainThread::Post(0, [] {});
  engine::PhysicsWorld::SetGravity({0.0f, 9.81f, 0.0f});
  engine::Application::Quit();
  engine::Application::SetTargetFrameRate(30);
  SignedInServices services;
  engine::GameServices::Use(&services);
  ReadyAds ads;
  engine::Ads::Use(&ads);
  engine::Log::SetDebugToStderr(true);

  ProcessState::Reset();

  EXPECT_NE(&engine::Preferences::Store(), &elsewhere);
  EXPECT_FALSE(engine::Preferences::HasKey("Sound")) << "the in-memory store starts empty again";
  EXPECT_FALSE(engine::Clock::IsSimulated());
  EXPECT_FALSE(engine::Trace::Enabled());
  EXPECT_TRUE(engine::Trace::Lines().empty());
  EXPECT_FALSE(engine::MainThread::HasPending());
  EXPECT_EQ(engine::PhysicsWorld::Gravity(), engine::Vec3(0.0f, -9.81f, 0.0f));
  EXPECT_FALSE(engine::Application::QuitRequested());
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
  EXPECT_FALSE(engine::GameServices::Current().IsAuthenticated());
  bool adsStarted = false;
  engine::Ads::Current().Initialize([&] { adsStarted = true; });
  EXPECT_FALSE(adsStarted) << "without an installed SDK the ads never start";
  ::testing::internal::CaptureStderr();
  engine::Log::Debug("quiet again");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  engine::Trace::Capture(true);
  engine::Trace::Emit("after");
  ASSERT_EQ(engine::Trace::Lines().size(), 1u);
  EXPECT_EQ(engine::Trace::Lines()[0]["frame"], 0) << "the counters start at 0";
}

}  // namespace
