#pragma once
#include "platform/system/game_services.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// LOCAL STAND-IN for a game-services platform, for desktop and headless runs where no real one
// exists. Nothing leaves the device: sign-in always "succeeds" (or fails, by mode) after 0.3 s,
// and score reports keep the best value per leaderboard in `leaderboards.json` of a data folder.
// A real platform replaces this file pair behind the same GameServices interface.
//
// Every call is traced as event "services" with "call" set to activate, sign-in, sign-in-done,
// report-score, report-done or show-leaderboards (plus "leaderboard", "value", "ok" where they
// apply). Completions arrive through MainThread, never inside the call that starts them.
//
// With a run check installed (the game's replays a run headless) it also stands in for a server
// that proves scores: a value posted as the sum of level bests is taken only when every best
// above the one proven before comes with its kept run and that run replays to the same score.
// The proven bests are kept in `proven-bests.json` beside the leaderboards; a refused post is
// traced as call "report-refused" with its "reason" and completes with failure.
class GameServicesStandIn final : public GameServices {
 public:
  // Chosen with `--services online|offline|post-fails`, online by default.
  enum class Mode {
    Online,     // sign-in and reports succeed
    Offline,    // sign-in fails, so nothing can be reported
    PostFails,  // sign-in succeeds, every report fails
  };
  static std::optional<Mode> ParseMode(std::string_view option);

  // One row of the leaderboard screen: the best value posted from this device, if any.
  struct LeaderboardEntry {
    std::string Id;
    std::string Title;
    std::optional<int64_t> BestValue;
  };
  using OverlayHook = std::function<void(const std::vector<LeaderboardEntry>&)>;
  using RunCheck = std::function<RunVerdict(const std::string& runText)>;

  // `userName` comes from `--player NAME`, else OsUserName(). `leaderboards` are the ones the
  // leaderboard screen lists, in order. The folder is created on the first report.
  GameServicesStandIn(std::string userName, std::filesystem::path dataFolder, Mode mode,
                      std::vector<Leaderboard> leaderboards);
  ~GameServicesStandIn() override;

  // The login name of the user running the process, or "Player" when none can be found.
  static std::string OsUserName();

  void Activate() override;
  bool IsAuthenticated() const override;
  std::string UserName() const override;
  // Completes 0.3 s later; after success IsAuthenticated() is true.
  void SignIn(std::function<void(bool success)> done) override;
  // Fails while signed out and in PostFails mode; a value below the stored best leaves it.
  void ReportScore(int64_t value, const std::string& leaderboardId, std::function<void(bool success)> done) override;
  // Refused unless the value is the sum of `bests` and every changed best is proven (see above).
  void ReportProvenScore(int64_t value, const std::string& leaderboardId, std::vector<LevelBest> bests,
                         std::function<void(bool success)> done) override;
  // Hands Leaderboards() to the overlay hook, which the app wires to an overlay that the back
  // key or a close button leaves.
  void ShowLeaderboards() override;

  void SetOverlayHook(OverlayHook hook);
  void SetRunCheck(RunCheck check) { _runCheck = std::move(check); }
  // The best of each level a run has proven so far.
  const std::map<int, int64_t>& ProvenBests() const { return _provenBests; }
  std::vector<LeaderboardEntry> Leaderboards() const;
  const std::filesystem::path& ScoresFile() const { return _scoresFile; }

 private:
  struct State {
    bool authenticated = false;
  };

  void LoadScores();
  void LoadProvenBests();
  bool WriteProvenBests() const;
  // Empty when every changed best of `bests` is proven and they sum to `value`, else the reason;
  // `proven` receives the proven bests with the changed ones.
  std::string Prove(int64_t value, const std::vector<LevelBest>& bests, std::map<int, int64_t>& proven) const;
  bool WriteScores() const;
  bool KeepBest(int64_t value, const std::string& leaderboardId);
  // Runs `completion` on a later frame unless this stand-in has been destroyed by then.
  void Later(double delaySeconds, std::function<void(State&)> completion);

  std::string _userName;
  std::filesystem::path _scoresFile;
  Mode _mode;
  std::vector<Leaderboard> _leaderboards;
  std::map<std::string, int64_t> _bestValues;
  std::filesystem::path _provenFile;
  std::map<int, int64_t> _provenBests;
  RunCheck _runCheck;
  OverlayHook _overlayHook;
  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace engine
