/*
 * Answers sign-in and score calls out of memory, with the best values and the proven level bests
 * each mirrored in a JSON file that the constructor reads. A proven post goes through Prove, then
 * the proven bests are written, and only then does ReportScore hand the value to KeepBest. Each
 * map is changed in memory first, written whole, and put back when the write fails, so memory and
 * file stay in step. Whether a post succeeds is settled during the call; Later only delays the
 * news of it. SignIn is different: the signed-in flag itself changes in the delayed completion, so
 * a post made before that fails.
 */
#include "platform/stand_in/game_services_stand_in.h"

#include "platform/system/log.h"
#include "platform/system/main_thread.h"
#include "platform/system/preferences.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <pwd.h>
#include <unistd.h>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {
namespace {

constexpr double SignInDelaySeconds = 0.3;

void TraceCall(const std::string& call, nlohmann::json fields = nlohmann::json::object()) {
  fields["call"] = call;
  Trace::Emit("services", std::move(fields));
}

// A file of the stand-in's as JSON, or none when there is no such file; text that is no JSON at
// all reads as a discarded value (which is no object).
std::optional<nlohmann::json> ReadStoredFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // Exceptions are switched off here, so an empty file also comes back discarded and counts as
  // damaged, not as missing.
  return nlohmann::json::parse(text.str(), nullptr, false);
}

// A damaged file is kept beside as FILE.damaged for a look later, and the stand-in starts again
// without it.
void SetAside(const std::filesystem::path& file, const std::string& what, const std::string& outcome) {
  auto damaged = file;
  damaged += ".damaged";
  std::error_code error;
  // On POSIX the rename replaces a .damaged file left from an earlier time, so only the latest one
  // is kept.
  std::filesystem::rename(file, damaged, error);
  Log::Error("stand-in " + what + " " + file.string() + " are damaged; kept as " + damaged.string() + ", " + outcome);
}

}  // namespace

std::optional<GameServicesStandIn::Mode> GameServicesStandIn::ParseMode(std::string_view option) {
  if (option == "online") return Mode::Online;
  if (option == "offline") return Mode::Offline;
  if (option == "post-fails") return Mode::PostFails;
  return std::nullopt;
}

GameServicesStandIn::GameServicesStandIn(std::string userName, std::filesystem::path dataFolder, Mode mode,
                                         std::vector<Leaderboard> leaderboards)
    : _userName(std::move(userName)),
      _scoresFile(dataFolder / "leaderboards.json"),
      _mode(mode),
      _leaderboards(std::move(leaderboards)),
      _provenFile(dataFolder / "proven-bests.json") {
  LoadScores();
  LoadProvenBests();
}

// Pending completions hold only a weak reference to the state, so they lapse with the stand-in.
GameServicesStandIn::~GameServicesStandIn() = default;

std::string GameServicesStandIn::OsUserName() {
  // A variable that is set but empty counts as missing, and the search goes on to the next one and
  // then to the password database.
  for (const char* variable : {"USER", "LOGNAME"}) {
    const char* name = std::getenv(variable);
    if (name && *name) return name;
  }
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name && *entry->pw_name) {
    return entry->pw_name;
  }
  return "Player";
}

void GameServicesStandIn::Activate() { TraceCall("activate"); }

bool GameServicesStandIn::IsAuthenticated() const { return _state->authenticated; }

std::string GameServicesStandIn::UserName() const { return _userName; }

void GameServicesStandIn::SignIn(std::function<void(bool)> done) {
  TraceCall("sign-in");
  // Worked out now, so the completion needs nothing of this object but the State it is handed.
  bool succeeds = _mode != Mode::Offline;
  Later(SignInDelaySeconds, [succeeds, done = std::move(done)](State& state) {
    // Set before `done` runs, so a callback that reports a score straight away already finds
    // itself signed in.
    state.authenticated = succeeds;
    TraceCall("sign-in-done", {{"ok", succeeds}});
    if (done) done(succeeds);
  });
}

void GameServicesStandIn::ReportScore(int64_t value, const std::string& leaderboardId, std::function<void(bool)> done) {
  TraceCall("report-score", {{"leaderboard", leaderboardId}, {"value", value}});
  // KeepBest stands last because it writes the file: signed out or in PostFails mode, the test
  // stops before it and the stored bests stay untouched.
  bool ok = _state->authenticated && _mode != Mode::PostFails && KeepBest(value, leaderboardId);
  // The id is captured by copy, since the caller's string may be gone by the time the completion
  // runs.
  Later(0, [ok, value, leaderboardId, done = std::move(done)](State&) {
    TraceCall("report-done", {{"leaderboard", leaderboardId}, {"value", value}, {"ok", ok}});
    if (done) done(ok);
  });
}

void GameServicesStandIn::ReportProvenScore(int64_t value, const std::string& leaderboardId,
                                            std::vector<LevelBest> bests, std::function<void(bool)> done) {
  // Signed out or failing, the post fails whatever it carries: nothing is replayed for it.
  if (!_runCheck || !_state->authenticated || _mode == Mode::PostFails) {
    // ReportScore makes the sign-in and mode tests again and fails by itself. Without a run check
    // the value is taken as a plain post and `bests` is ignored.
    return ReportScore(value, leaderboardId, std::move(done));
  }
  std::map<int, int64_t> proven;
  std::string refusal = Prove(value, bests, proven);
  if (refusal.empty()) {
    // WriteProvenBests writes the member, so the new map has to be in place before the call;
    // `before` is what a failed write restores.
    auto before = std::move(_provenBests);
    _provenBests = std::move(proven);
    // Unchanged bests skip the write. If the leaderboard write in ReportScore fails afterwards,
    // the proven bests stay, so a repeated post needs no runs for them.
    if (_provenBests == before || WriteProvenBests()) return ReportScore(value, leaderboardId, std::move(done));
    _provenBests = std::move(before);
    refusal = "the proven bests could not be kept";
  }
  // A refused post never reaches ReportScore, so its trace events are emitted here, in the same
  // order with the refusal between them.
  TraceCall("report-score", {{"leaderboard", leaderboardId}, {"value", value}});
  TraceCall("report-refused", {{"leaderboard", leaderboardId}, {"value", value}, {"reason", refusal}});
  Log::Error("stand-in leaderboards: a post of " + std::to_string(value) + " to " + leaderboardId +
             " is refused: " + refusal);
  Later(0, [value, leaderboardId, done = std::move(done)](State&) {
    TraceCall("report-done", {{"leaderboard", leaderboardId}, {"value", value}, {"ok", false}});
    if (done) done(false);
  });
}

// With 500 proven on level 1 and 300 on level 2, a post of 900 with bests 500 and 400 passes the
// sum; level 1 is skipped, and level 2 needs a run that earns exactly 400. After a refusal
// `proven` may be half updated, so the caller drops it.
std::string GameServicesStandIn::Prove(int64_t value, const std::vector<LevelBest>& bests,
                                       std::map<int, int64_t>& proven) const {
  // Starting from the old map keeps levels that `bests` does not mention.
  proven = _provenBests;
  int64_t sum = 0;
  for (const LevelBest& best : bests) sum += best.Score;
  if (sum != value) return "the value is not the sum of its level bests (" + std::to_string(sum) + ")";
  for (const LevelBest& best : bests) {
    auto before = _provenBests.find(best.Level);
    if (before != _provenBests.end() && before->second >= best.Score) continue;
    std::string level = "level " + std::to_string(best.Level) + ": ";
    // The run is read only for a best above the proven one, so unchanged levels cost neither a
    // read nor a replay.
    std::string run = best.ReadRun ? best.ReadRun() : "";
    if (run.empty()) return level + "the best " + std::to_string(best.Score) + " comes without its run";
    RunVerdict verdict = _runCheck(run);
    if (!verdict.Earned) return level + verdict.Line;
    // A run that earns more than the claimed best is refused too, as is one from another level.
    if (verdict.Level != best.Level || verdict.Score != best.Score) {
      return level + "the run earns " + std::to_string(verdict.Score) + " on level " + std::to_string(verdict.Level) +
             ", not the best " + std::to_string(best.Score);
    }
    proven[best.Level] = best.Score;
  }
  return "";
}

void GameServicesStandIn::ShowLeaderboards() {
  TraceCall("show-leaderboards");
  if (_overlayHook) _overlayHook(Leaderboards());
}

void GameServicesStandIn::SetOverlayHook(OverlayHook hook) { _overlayHook = std::move(hook); }

std::vector<GameServicesStandIn::LeaderboardEntry> GameServicesStandIn::Leaderboards() const {
  std::vector<LeaderboardEntry> entries;
  for (const auto& leaderboard : _leaderboards) {
    // A board without a post gets no value instead of 0, which could be a real score. Stored ids
    // outside the configured list stay in the file but are not listed.
    auto best = _bestValues.find(leaderboard.Id);
    entries.push_back({leaderboard.Id, leaderboard.Title,
                       best == _bestValues.end() ? std::nullopt : std::optional<int64_t>(best->second)});
  }
  return entries;
}

void GameServicesStandIn::Later(double delaySeconds, std::function<void(State&)> completion) {
  std::weak_ptr<State> state = _state;
  MainThread::Post(delaySeconds, [state, completion = std::move(completion)] {
    if (auto alive = state.lock()) completion(*alive);
  });
}

// Every leaderboard of the game ranks higher values first.
bool GameServicesStandIn::KeepBest(int64_t value, const std::string& leaderboardId) {
  auto best = _bestValues.find(leaderboardId);
  // A value that beats nothing is still a success: with 1200 stored, a post of 900 returns true
  // and writes nothing.
  if (best != _bestValues.end() && best->second >= value) return true;
  // The whole map is copied so that a failed write also removes an entry that was new.
  auto previous = _bestValues;
  _bestValues[leaderboardId] = value;
  if (WriteScores()) return true;
  _bestValues = std::move(previous);
  return false;
}

void GameServicesStandIn::LoadScores() {
  std::optional<nlohmann::json> parsed = ReadStoredFile(_scoresFile);
  if (!parsed) return;
  bool valid = parsed->is_object();
  if (valid) {
    for (auto& [id, value] : parsed->items()) {
      // One value that is not an integer, even 12.0, makes the whole file count as damaged.
      if (!value.is_number_integer()) {
        valid = false;
        break;
      }
      _bestValues[id] = value.get<int64_t>();
    }
  }
  if (valid) return;
  // Drops the entries read before the bad one was met.
  _bestValues.clear();
  SetAside(_scoresFile, "leaderboards", "starting empty");
}

void GameServicesStandIn::LoadProvenBests() {
  std::optional<nlohmann::json> parsed = ReadStoredFile(_provenFile);
  if (!parsed) return;
  bool valid = parsed->is_object();
  for (auto& [level, score] : valid ? parsed->items() : nlohmann::json::object().items()) {
    int number = 0;
    auto [end, error] = std::from_chars(level.data(), level.data() + level.size(), number);
    // The whole key must be a number: "12" gives level 12, while "12a" stops early and an
    // overflowing number sets the error.
    if (error != std::errc() || end != level.data() + level.size() || !score.is_number_integer()) {
      valid = false;
      break;
    }
    _provenBests[number] = score.get<int64_t>();
  }
  if (valid) return;
  // Nothing proven is trusted: every best is proven again by its run.
  _provenBests.clear();
  SetAside(_provenFile, "proven bests", "every best is proven again");
}

bool GameServicesStandIn::WriteProvenBests() const {
  std::error_code error;
  std::filesystem::create_directories(_provenFile.parent_path(), error);
  nlohmann::json object = nlohmann::json::object();
  // JSON keys are text, so the level is written as digits that LoadProvenBests parses back.
  for (const auto& [level, score] : _provenBests) object[std::to_string(level)] = score;
  std::string problem;
  if (WriteFileAtomically(_provenFile, object.dump(1) + "\n", problem)) return true;
  Log::Error("stand-in proven bests: could not write " + _provenFile.string() + ": " + problem);
  return false;
}

// Crash-safe: a killed process leaves the old file or the new one, never a torn one.
bool GameServicesStandIn::WriteScores() const {
  std::error_code error;
  // The error is not looked at here: without the folder, opening the temporary file fails and is
  // reported below.
  std::filesystem::create_directories(_scoresFile.parent_path(), error);
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [id, value] : _bestValues) object[id] = value;

  // The temporary file lies beside the real one, so the rename stays within one folder and
  // replaces the old file in one step.
  auto temporary = _scoresFile;
  temporary += ".tmp";
  {
    // The inner block closes the stream before the file is renamed.
    std::ofstream out(temporary, std::ios::trunc);
    // The player's name comes from the OS or the command line, and may be no UTF-8.
    out << object.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Pushes buffered text out now, so that a full disk shows in the stream state tested next.
    out.flush();
    if (!out) {
      Log::Error("stand-in leaderboards: could not write " + temporary.string());
      return false;
    }
  }
  std::filesystem::rename(temporary, _scoresFile, error);
  if (error) {
    Log::Error("stand-in leaderboards: could not replace " + _scoresFile.string() + ": " + error.message());
    return false;
  }
  return true;
}

}  // namespace engine
