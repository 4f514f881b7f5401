#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// What the game needs of a game-services platform: sign-in, the signed-in player and leaderboards.
// Completion callbacks always arrive later on the main thread (see MainThread), never inside the
// call that started them.
class GameServices {
 public:
  virtual ~GameServices() = default;

  // Makes this platform the one the following calls address. Repeat calls are harmless.
  virtual void Activate() = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual std::string UserName() const = 0;
  virtual void SignIn(std::function<void(bool success)> done) = 0;
  // `done` may be empty.
  virtual void ReportScore(int64_t value, const std::string& leaderboardId, std::function<void(bool success)> done) = 0;

  // One level's best that a posted value is the sum of, and how to read the run that earned it as
  // the game keeps it (empty text when none is kept; read only for a best the platform has not
  // proven yet).
  struct LevelBest {
    int Level = 0;
    int64_t Score = 0;
    std::function<std::string()> ReadRun;
  };
  // ReportScore for a value that is the sum of `bests`, so that a platform can prove it: one that
  // does not posts the value alone.
  virtual void ReportProvenScore(int64_t value, const std::string& leaderboardId, std::vector<LevelBest> bests,
                                 std::function<void(bool success)> done) {
    (void)bests;
    ReportScore(value, leaderboardId, std::move(done));
  }
  virtual void ShowLeaderboards() = 0;

  // A leaderboard the game posts to: the platform's id, and the title a list of them shows.
  struct Leaderboard {
    std::string Id;
    std::string Title;
  };
  // What replaying a posted run proves, for a platform that proves what it is sent: whether it
  // earns what it claims, the level and score it claims, and a line that says so or why not.
  struct RunVerdict {
    bool Earned = false;
    int Level = 0;
    int64_t Score = 0;
    std::string Line;
  };

  // The process-wide platform; a signed-out one that does nothing until the app installs another.
  static GameServices& Current();
  static void Use(GameServices* services);
};

}  // namespace engine
