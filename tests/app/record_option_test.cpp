// --record through the binary: a run's input comes back as a replay that plays the same way, and
// --first-drag-spent makes a fresh run launch as the designer tools do.
#include "tests/support/temp_folder.h"
#include "tests/support/trace_reader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <string>

namespace {

// The command goes through the shell with stderr thrown away, and its output is read in chunks
// until the pipe ends. A pipe that won't open gives an empty string, and the exit status is not
// passed on, so the tests judge a run by the trace file it leaves.
std::string RunGame(const std::string& arguments) {
  std::string command = std::string(QUILLMERE_BINARY) + " " + arguments + " 2>/dev/null";
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  ::pclose(pipe);
  return output;
}

TEST(RecordOption, ARecordedRunReplaysTheSameWay) {
  TempFolder folder("record");
  std::filesystem::path reference = std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "replays/Level7.json";
  // 400 frames of 0.0166667 s make about 6.7 seconds of play, the same span for both runs.
  std::string common =
      "--headless --level 7 --frames 400 --dt 0.0166667 --first-drag-spent --prefs " + (folder / "prefs").string();
  RunGame(common + " --replay " + reference.string() + " --record " + (folder / "recorded.json").string() +
          " --trace " + (folder / "first.jsonl").string());
  // Plays the file the run above recorded. RunGame returns only after pclose has waited for the
  // process to end, so the recording is complete by now.
  RunGame(common + " --replay " + (folder / "recorded.json").string() + " --prefs " + (folder / "prefs2").string() +
          " --trace " + (folder / "second.jsonl").string());

  auto first = TraceLinesInFile(folder / "first.jsonl", "attempt");
  auto second = TraceLinesInFile(folder / "second.jsonl", "attempt");
  // Exactly one attempt line in each trace also makes the [0] lookups on them valid.
  ASSERT_EQ(first.size(), 1u) << "the reference reaches the goal";
  ASSERT_EQ(second.size(), 1u) << "so does its recording";
  EXPECT_EQ(first[0]["timeMs"], second[0]["timeMs"]);
  EXPECT_EQ(first[0]["inversions"], second[0]["inversions"]);
  EXPECT_EQ(TraceLinesInFile(folder / "first.jsonl", "launch")[0]["speed"],
            TraceLinesInFile(folder / "second.jsonl", "launch")[0]["speed"]);
}

TEST(RecordOption, AFreshRunsFirstLaunchIsTheStrongOneUnlessSpent) {
  TempFolder folder("first-drag");
  std::filesystem::path reference = std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / "replays/Level1.json";
  std::string common = "--headless --level 1 --frames 60 --dt 0.0166667 --replay " + reference.string();
  // The two runs keep separate preferences, so nothing stored by the first can alter the second's
  // launch.
  RunGame(common + " --prefs " + (folder / "a").string() + " --trace " + (folder / "fresh.jsonl").string());
  RunGame(common + " --first-drag-spent --prefs " + (folder / "b").string() + " --trace " +
          (folder / "spent.jsonl").string());
  double fresh = TraceLinesInFile(folder / "fresh.jsonl", "launch").at(0)["speed"].get<double>();
  double spent = TraceLinesInFile(folder / "spent.jsonl", "launch").at(0)["speed"].get<double>();
  // A ratio, not fixed speeds: a spent launch at 4 would need a fresh one at 10.
  EXPECT_NEAR(fresh / spent, 2.5, 1e-6);
}

}  // namespace
