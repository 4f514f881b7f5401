// The local game-services stand-in: sign-in, posting scores, the kept leaderboards.
#include "platform/stand_in/game_services_stand_in.h"

#include "platform/system/clock.h"
#include "platform/system/main_thread.h"
#include "platform/system/preferences.h"
#include "platform/system/trace.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/trace_reader.h"

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using engine::Clock;
using engine::GameServicesStandIn;
using engine::MainThread;
using engine::TimeSpan;
using Mode = GameServicesStandIn::Mode;

namespace {

class GameServicesStandInTest : public ProcessFixture {
 protected:
  void SetUp() override {
    Clock::UseSimulatedTime();
    engine::Trace::Capture(true);
  }

  GameServicesStandIn Make(Mode mode = Mode::Online) {
    return GameServicesStandIn("Ada", Folder.Path(), mode,
                               {{"total", "Total score"}, {"average", "Average score"}, {"cleared", "Levels cleared"}});
  }

  // The clock moves before the pump, so that work falling due within this frame runs in it.
  static void Frame(double seconds = 1.0 / 60) {
    Clock::Advance(TimeSpan::FromSeconds(seconds));
    MainThread::Pump();
  }

  // Half a second is past the sign-in delay of about 0.3 s. In Offline mode the attempt ends still
  // signed out.
  static void SignIn(GameServicesStandIn& services) {
    services.SignIn(nullptr);
    Frame(0.5);
  }

  static std::vector<nlohmann::json> Calls(const std::string& call) {
    std::vector<nlohmann::json> lines;
    for (const auto& line : TraceLines("services")) {
      if (line["call"] == call) lines.push_back(line);
    }
    return lines;
  }

  // Parses without exceptions: a missing or broken file gives a discarded value, which fails the
  // comparison instead of ending the test with a throw.
  nlohmann::json ScoresFile() const {
    std::ifstream in(Folder / "leaderboards.json");
    return nlohmann::json::parse(in, nullptr, false);
  }

  TempFolder Folder{"stand-in"};
};

TEST(GameServicesStandInMode, ParsesTheServicesOption) {
  EXPECT_EQ(GameServicesStandIn::ParseMode("online"), Mode::Online);
  EXPECT_EQ(GameServicesStandIn::ParseMode("offline"), Mode::Offline);
  EXPECT_EQ(GameServicesStandIn::ParseMode("post-fails"), Mode::PostFails);
  // Names match exactly, case included, and an unknown one gives no mode instead of a default.
  EXPECT_EQ(GameServicesStandIn::ParseMode("Online"), std::nullopt);
  EXPECT_EQ(GameServicesStandIn::ParseMode(""), std::nullopt);
}

TEST_F(GameServicesStandInTest, SignInCompletesAboutThreeTenthsLater) {
  // Offline comes last, so done[2] below is the one sign-in that fails.
  for (Mode mode : {Mode::Online, Mode::PostFails, Mode::Offline}) {
    auto services = Make(mode);
    services.Activate();
    services.Activate();
    std::vector<bool> outcomes;
    services.SignIn([&](bool ok) { outcomes.push_back(ok); });
    // The two frames end at 0.29 s and 0.31 s, one on each side of the delay.
    Frame(0.29);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_FALSE(services.IsAuthenticated());
    Frame(0.02);
    bool succeeds = mode != Mode::Offline;
    EXPECT_EQ(outcomes, std::vector<bool>{succeeds});
    EXPECT_EQ(services.IsAuthenticated(), succeeds);
    EXPECT_EQ(services.UserName(), "Ada");
  }
  // Repeated activations are each traced: 3 modes with 2 calls make 6.
  EXPECT_EQ(Calls("activate").size(), 6u);
  EXPECT_EQ(Calls("sign-in").size(), 3u);
  auto done = Calls("sign-in-done");
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0]["ok"], true);
  EXPECT_EQ(done[2]["ok"], false);
}

TEST_F(GameServicesStandInTest, ReportsKeepTheBestValuePerLeaderboard) {
  {
    auto services = Make();
    SignIn(services);
    std::vector<bool> outcomes;
    auto record = [&](bool ok) { outcomes.push_back(ok); };
    services.ReportScore(900, "total", record);
    services.ReportScore(1200, "total", record);
    // Lower than the 1200 already kept: the report still succeeds but leaves the best value alone.
    services.ReportScore(1000, "total", record);
    services.ReportScore(3, "cleared", nullptr);
    EXPECT_TRUE(outcomes.empty());  // never inside the call, nor in the same frame
    Frame();
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true, true}));
    // A leaderboard without a score has no entry at all, not a zero.
    EXPECT_EQ(ScoresFile(), (nlohmann::json{{"total", 1200}, {"cleared", 3}}));

    auto reports = Calls("report-score");
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[1]["leaderboard"], "total");
    EXPECT_EQ(reports[1]["value"], 1200);
    auto done = Calls("report-done");
    ASSERT_EQ(done.size(), 4u);
    // The report without a callback is traced as done too.
    EXPECT_EQ(done[3]["leaderboard"], "cleared");
    EXPECT_EQ(done[3]["ok"], true);
  }
  // A later run lists what this device posted before.
  auto services = Make();
  // Listing needs no sign-in, and the boards keep the order they were given in.
  auto boards = services.Leaderboards();
  ASSERT_EQ(boards.size(), 3u);
  EXPECT_EQ(boards[0].Title, "Total score");
  EXPECT_EQ(boards[0].BestValue, 1200);
  EXPECT_EQ(boards[1].BestValue, std::nullopt);
  EXPECT_EQ(boards[2].BestValue, 3);
}

TEST_F(GameServicesStandInTest, ReportsFailSignedOutAndInPostFailsMode) {
  struct Case {
    Mode mode;
    bool signIn;
  };
  // The three ways to fail: never signed in, posting refused although signed in, and a sign-in
  // that did not succeed.
  for (Case c : {Case{Mode::Online, false}, Case{Mode::PostFails, true}, Case{Mode::Offline, true}}) {
    auto services = Make(c.mode);
    if (c.signIn) SignIn(services);
    std::vector<bool> outcomes;
    services.ReportScore(500, "total", [&](bool ok) { outcomes.push_back(ok); });
    Frame();
    // A failed report still answers once, with false.
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_EQ(services.Leaderboards()[0].BestValue, std::nullopt);
  }
  // The folder is shared by all three cases, so this shows that none of them wrote a score.
  EXPECT_FALSE(std::filesystem::exists(Folder / "leaderboards.json"));
}

TEST_F(GameServicesStandInTest, ShowLeaderboardsHandsThePostedValuesToTheOverlay) {
  auto services = Make();
  services.ShowLeaderboards();  // no overlay wired yet: only traced
  SignIn(services);
  services.ReportScore(764, "average", nullptr);
  std::vector<GameServicesStandIn::LeaderboardEntry> shown;
  services.SetOverlayHook([&](const auto& entries) { shown = entries; });
  // No frame has passed since the report: its value is listed before its completion is due.
  services.ShowLeaderboards();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1].Id, "average");
  EXPECT_EQ(shown[1].BestValue, 764);
  // The call made without an overlay is counted too.
  EXPECT_EQ(Calls("show-leaderboards").size(), 2u);
}

TEST_F(GameServicesStandInTest, DamagedScoresFileIsSetAside) {
  std::filesystem::create_directories(Folder.Path());
  std::ofstream(Folder / "leaderboards.json") << "{\"total\": ";
  engine::Trace::ClearCaptured();
  auto services = Make();
  EXPECT_EQ(services.Leaderboards()[0].BestValue, std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(Folder / "leaderboards.json.damaged"));
  EXPECT_EQ(TraceLines("log").size(), 1u);

  SignIn(services);
  services.ReportScore(10, "total", nullptr);
  // Read without a frame in between: the report writes the file at once, and only its completion
  // waits. The damaged file does not stop a new one.
  EXPECT_EQ(ScoresFile(), (nlohmann::json{{"total", 10}}));
}

TEST_F(GameServicesStandInTest, CompletionsLapseWithTheStandIn) {
  bool called = false;
  {
    auto services = Make();
    services.SignIn([&](bool) { called = true; });
  }
  Frame(1.0);
  EXPECT_FALSE(called);
}

TEST_F(GameServicesStandInTest, OsUserNameComesFromTheEnvironment) {
  const char* previous = std::getenv("USER");
  // Copied because the setenv below may invalidate the pointer getenv returned.
  std::string saved = previous ? previous : "";
  ::setenv("USER", "ada", 1);
  EXPECT_EQ(GameServicesStandIn::OsUserName(), "ada");
  ::unsetenv("USER");
  ::unsetenv("LOGNAME");
  // With neither variable set there is still some name to show.
  EXPECT_FALSE(GameServicesStandIn::OsUserName().empty());
  if (previous) ::setenv("USER", saved.c_str(), 1);
}

}  // namespace
