/*
 * Decides whether a kept run earns the result it claims, by playing its input again and comparing
 * the figures. VerifyKeptRun does this in the current process, and RunVerifyRunCommand turns its
 * verdict into a printed line and an exit status. CheckRunInOwnProcess gets there through a child
 * process: it hands the run over in a temporary file, then takes the child's exit status as the
 * verdict and its standard output as the line. That status and that line are therefore an
 * interface between two processes, and changing either affects both sides.
 */
#include "app/run_verify.h"

#include "core/best_run.h"

#include "platform/system/preferences.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

// Words the claimed and the replayed result alike, so the two halves of a refusal differ only in
// their figures. A time of 12345 ms prints as 12.345 s.
std::string Claim(int timeMs, int inversions, int score, int stars) {
  char text[160];
  std::snprintf(text, sizeof text, "goal in %.3f s, %d %s, score %d, %d %s", timeMs / 1000.0, inversions,
                inversions == 1 ? "inversion" : "inversions", score, stars, stars == 1 ? "star" : "stars");
  return text;
}

std::string Outcome(const LevelRunResult& run) {
  switch (run.Result) {
    case LevelRunResult::Outcome::Goal:
      // Adds a half and truncates, just as the comparison in VerifyKeptRun does, so the time
      // printed is the time compared: 12.3456 s gives 12346 ms.
      return Claim(static_cast<int>(run.Seconds * 1000.0 + 0.5), run.Inversions, run.Score.Score, run.Score.Stars);
    case LevelRunResult::Outcome::Died:
      return "the ball dies and the run ends before any goal";
    case LevelRunResult::Outcome::TimedOut:
      return "the run's frames end before a finished attempt";
    case LevelRunResult::Outcome::Failed:
      break;
  }
  return run.Error;
}

}  // namespace

LevelVerdict VerifyKeptRun(const std::filesystem::path& assets, const std::string& runText,
                           const std::string& runName) {
  LevelVerdict verdict;
  BestRun run;
  std::string problem;
  if (!BestRun::FromText(runText, run, problem)) {
    verdict.Line = runName + ": not a kept run: " + problem;
    return verdict;
  }
  std::string prefix = "Level " + std::to_string(run.Level) + " run: ";
  LevelRunSettings settings;
  settings.Assets = assets;
  // Without this the input would be played on the default even frames and meet the simulation at
  // other moments than when it was made.
  settings.PlayAsKept(run);
  LevelRunResult played = RunLevel(settings, run.Level, run.Replay.dump(), runName + ": /replay");
  std::string claimed = Claim(run.TimeMs, run.Inversions, run.Score, run.Stars);
  // Earned, but in a slower game: the line says so, since what it earned is an assisted result.
  std::string assisted =
      run.SpeedPercent == 100 ? "" : ", assisted at " + std::to_string(run.SpeedPercent) + " % game speed";
  if (played.Result == LevelRunResult::Outcome::Failed) {
    verdict.Line = prefix + "refused: " + played.Error;
    return verdict;
  }
  // The attempt line's milliseconds are whole, so the comparison is exact.
  bool same = played.Result == LevelRunResult::Outcome::Goal &&
              static_cast<int>(played.Seconds * 1000.0 + 0.5) == run.TimeMs && played.Inversions == run.Inversions &&
              played.Score.Score == run.Score && played.Score.Stars == run.Stars;
  if (!same) {
    verdict.Line = prefix + "refused: it claims " + claimed + ", but replayed " + Outcome(played);
    return verdict;
  }
  verdict.Passed = true;
  verdict.Line = prefix + claimed + assisted;
  return verdict;
}

int RunVerifyRunCommand(const std::filesystem::path& assets, const std::filesystem::path& file) {
  std::string text;
  // Status 2 stays apart from the 1 of a refused run, and the message goes to stderr, so stdout
  // carries nothing but a verdict line.
  if (!ReadTextFile(file, text)) {
    std::fprintf(stderr, "quillmere: cannot read %s\n", file.string().c_str());
    return 2;
  }
  LevelVerdict verdict = VerifyKeptRun(assets, text, file.string());
  std::printf("%s\n", verdict.Line.c_str());
  return verdict.Passed ? 0 : 1;
}

extern char** environ;

engine::GameServices::RunVerdict CheckRunInOwnProcess(const std::filesystem::path& binary,
                                                      const std::filesystem::path& assets, const std::string& runText) {
  engine::GameServices::RunVerdict verdict;
  BestRun run;
  std::string problem;
  // Parsed here as well as in the child, because the level, score and game speed are needed before
  // any process is started.
  if (!BestRun::FromText(runText, run, problem)) {
    verdict.Line = "not a kept run: " + problem;
    return verdict;
  }
  verdict.Level = run.Level;
  verdict.Score = run.Score;
  // An assisted result never stands on a leaderboard, however well its run replays.
  if (run.SpeedPercent != 100) {
    verdict.Line = "the run was played with assist at " + std::to_string(run.SpeedPercent) +
                   " % game speed, and an assisted result is not posted";
    return verdict;
  }

  // The process id keeps the files of two running programs apart, and the counter those of two
  // checks in one program; being atomic, it gives checks on different threads different names.
  static std::atomic<int> counter{0};
  std::error_code error;
  auto file = std::filesystem::temp_directory_path(error) /
              ("quillmere-posted-run-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".json");
  if (error || !engine::WriteFileAtomically(file, runText, problem)) {
    verdict.Line = "the run could not be handed to the replay (" + (error ? error.message() : problem) + ")";
    return verdict;
  }
  // Deletes the file on every return from here on. The destructor runs after the wait for the
  // child, which therefore still finds the file, and the error_code overload reports a failed
  // removal without throwing.
  struct RemoveFile {
    std::filesystem::path path;
    ~RemoveFile() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } removeFile{file};

  int out[2];
  if (::pipe(out) != 0) {
    verdict.Line = "the replay could not be started";
    return verdict;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, stdout becomes the pipe's writing end before the original descriptors are
  // closed; closing out[1] first would leave nothing to duplicate.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  // These strings own the characters argv points to, so they have to outlive the spawn call.
  std::string binaryText = binary.string(), fileText = file.string(), assetsText = assets.string();
  std::vector<char*> argv = {binaryText.data(),
                             const_cast<char*>("verify"),
                             const_cast<char*>("--run"),
                             fileText.data(),
                             const_cast<char*>("--assets"),
                             assetsText.data(),
                             nullptr};
  pid_t child = 0;
  int spawned = posix_spawn(&child, binaryText.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[512];
    // The end of the output is reported only once every writing end is closed, which is why the
    // parent closes its own before this loop. Reading comes before waitpid, since a child blocked
    // on a full pipe would never exit.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  if (spawned != 0) {
    verdict.Line = "the replay could not be started";
    return verdict;
  }
  int status = 0;
  // A signal can interrupt the wait, which is then simply repeated.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  // A child ended by a signal has no exit status and counts as not earned, like one that exits
  // with 1 or 2.
  verdict.Earned = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  verdict.Line = output.empty() ? "the replay ended without a verdict" : output;
  return verdict;
}
