#include "app/run_verify.h"
#include "core/best_run.h"
#include "core/scene_names.h"
#include "platform/stand_in/game_services_stand_in.h"
#include "services/game_service_ids.h"
#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::GameServicesStandIn;

// Comes first, so the folders exist when the engine and the stand-in open them.
struct Folders {
  TempFolder Data{"proven-post"};
  TempFolder Server{"proven-post-server"};
};

// The game's progress in one folder and the stand-in's leaderboards in another, signed in as Ada,
// the stand-in replaying posted runs with the game binary as the game's own does.
class ProvenPostTest : protected Folders, public LevelFixture {
 protected:
  ProvenPostTest() : LevelFixture(Data.Path()), _services("Ada", Server.Path(), GameServicesStandIn::Mode::Online, {}) {
    _services.SetRunCheck(
        [](const std::string& run) { return CheckRunInOwnProcess(QUILLMERE_BINARY, QUILLMERE_DEFAULT_ASSETS, run); });
    engine::GameServices::Use(&_services);
    LoadNamed(SceneNames::Level(3));  // frames without a scene run nothing, completions neither
    bool signedIn = false;
    _services.SignIn([&signedIn](bool ok) { signedIn = ok; });
    for (int frame = 0; frame < 60 && !signedIn; ++frame) Frames(1);
    EXPECT_TRUE(signedIn);
  }
  ~ProvenPostTest() override { engine::GameServices::Use(nullptr); }

  // Level 3 finished by its reference replay: the panel stores the best and posts the standing.
  nlohmann::json FinishLevelThree() {
    Game::GlobalIsFirstDrag = false;
    LoadNamed(SceneNames::Level(3));
    UseReplay("replays/Level3.json");
    for (int frame = 0; frame < 3000 && TraceLines("attempt").empty(); ++frame) Frames(1);
    Frames(2);  // the report's completion
    auto attempts = TraceLines("attempt");
    return attempts.empty() ? nlohmann::json() : attempts.front();
  }

  static std::vector<nlohmann::json> ServiceCalls(const std::string& call) {
    std::vector<nlohmann::json> lines;
    for (auto& line : TraceLines("services")) {
      if (line.value("call", "") == call) lines.push_back(line);
    }
    return lines;
  }

  GameServicesStandIn _services;
};

}  // namespace

// The honest way: the total posted after a new best carries the best's kept run, which the
// stand-in replays to the same score; the best is proven and the post taken.
TEST_F(ProvenPostTest, ANewBestIsPostedWithItsRunAndProven) {
  auto attempt = FinishLevelThree();
  ASSERT_FALSE(attempt.is_null());
  ASSERT_TRUE(attempt["stored"].get<bool>());
  EXPECT_TRUE(ServiceCalls("report-refused").empty()) << ServiceCalls("report-refused").front().dump();
  bool totalTaken = false;
  for (auto& line : ServiceCalls("report-done")) {
    if (line["leaderboard"] == GameServiceIds::leaderboard_total_score) totalTaken = line["ok"].get<bool>();
  }
  EXPECT_TRUE(totalTaken);
  ASSERT_EQ(_services.ProvenBests().count(3), 1u);
  EXPECT_EQ(_services.ProvenBests().at(3), attempt["score"].get<int64_t>());

  // Proven once, the same best needs no run again (a later post of the standing).
  engine::Trace::ClearCaptured();
  int64_t score = attempt["score"].get<int64_t>();
  _services.ReportProvenScore(score, GameServiceIds::leaderboard_total_score, {{3, score, [] { return ""; }}}, {});
  Frames(1);
  EXPECT_TRUE(ServiceCalls("report-refused").empty());
}

// Posts the stand-in must refuse, each made from the honest run of a finished Level 3.
struct ForgedPost {
  std::string name;
  // The post's value, its level bests and the reason's words, from the honest score and run.
  std::function<void(int64_t score, const std::string& run, int64_t& value,
                     std::vector<engine::GameServices::LevelBest>& bests)>
      forge;
  std::string reason;
};
void PrintTo(const ForgedPost& c, std::ostream* os) { *os << c.name; }

class ForgedPostTest : public ProvenPostTest, public testing::WithParamInterface<ForgedPost> {};

TEST_P(ForgedPostTest, IsRefusedAndTraced) {
  // A fresh stand-in folder has nothing proven; the game's own post of this best is not used.
  Game::GlobalIsFirstDrag = false;
  engine::GameServices::Use(nullptr);
  auto attempt = FinishLevelThree();
  ASSERT_FALSE(attempt.is_null());
  engine::GameServices::Use(&_services);
  int64_t score = attempt["score"].get<int64_t>();
  std::string run = BestRunStore::TextOf(3);
  ASSERT_FALSE(run.empty());

  int64_t value = score;
  std::vector<engine::GameServices::LevelBest> bests;
  GetParam().forge(score, run, value, bests);
  engine::Trace::ClearCaptured();
  bool done = false, ok = true;
  _services.ReportProvenScore(value, GameServiceIds::leaderboard_total_score, bests, [&](bool success) {
    done = true;
    ok = success;
  });
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_FALSE(ok);
  auto refused = ServiceCalls("report-refused");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused.front()["reason"].get<std::string>().find(GetParam().reason), std::string::npos)
      << refused.front().dump();
  EXPECT_TRUE(_services.ProvenBests().empty());
  EXPECT_TRUE(_services.Leaderboards().empty() || !_services.Leaderboards().front().BestValue);
}

namespace {

std::string WithScore(const std::string& run, int64_t score) {
  auto document = nlohmann::json::parse(run);
  document["result"]["score"] = score;
  return document.dump();
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    ProvenPost, ForgedPostTest,
    testing::Values(ForgedPost{"ScoreRaisedInRunAndPost",
                               [](int64_t score, const std::string& run, int64_t& value, auto& bests) {
                                 value = score + 50;
                                 bests = {{3, score + 50, [run, score] { return WithScore(run, score + 50); }}};
                               },
                               "refused: it claims"},
                    ForgedPost{"ABestWithoutItsRun",
                               [](int64_t score, const std::string&, int64_t& value, auto& bests) {
                                 value = score;
                                 bests = {{3, score, [] { return std::string(); }}};
                               },
                               "comes without its run"},
                    ForgedPost{"AHonestRunForAHigherBest",
                               [](int64_t score, const std::string& run, int64_t& value, auto& bests) {
                                 value = score + 50;
                                 bests = {{3, score + 50, [run] { return run; }}};
                               },
                               "not the best"},
                    ForgedPost{"AValueAboveItsBests",
                               [](int64_t score, const std::string& run, int64_t& value, auto& bests) {
                                 value = score + 1;
                                 bests = {{3, score, [run] { return run; }}};
                               },
                               "not the sum"}),
    CaseName());
