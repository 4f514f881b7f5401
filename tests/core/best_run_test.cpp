/*
 * Writes a small run to text and reads it back, breaks that text one field at a time, and checks
 * how the run's file behaves on disk beside the saved progress. The disk tests work in a temporary
 * folder and install a PreferenceStore on it with Preferences::Use before calling BestRunStore,
 * which puts its files in that folder's "runs" directory. Use takes a pointer to a local store, so
 * a test hands back nullptr before the store leaves scope.
 */
#include "core/best_run.h"

#include "platform/system/preferences.h"
#include "platform/system/trace.h"
#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The malformed cases search for fragments of this run's text, such as "level":3 and 0.021, so a
// value changed here must be changed there too. Only the score varies, which lets a test tell two
// runs of level 3 apart.
BestRun SmallRun(int score) {
  BestRun run;
  run.Level = 3;
  run.GravityUp = true;
  run.FrameSeconds = {0.016, 0.021, 0.0133};
  run.Replay = {{"events", {{{"frame", 2}, {"down", {300.5, 700.25}}}}}};
  run.LaunchFrame = 2;
  run.TimeMs = 1234;
  run.Inversions = 2;
  run.Score = score;
  run.Stars = 3;
  run.Poses = {{{-4.5f, 0.45f, 0.0f}, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f)},
               {{-4.25f, 0.5f, 0.0f}, engine::Quat(0.5f, 0.5f, -0.5f, 0.5f)}};
  return run;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The comparison adds 1 or 0 for each captured line. The count covers what was captured since the
// last ClearCaptured, so a test that expects an exact number clears first.
int ErrorLines() {
  int errors = 0;
  for (auto& line : engine::Trace::Lines()) errors += line["event"] == "log" && line["level"] == "error";
  return errors;
}

class BestRunTest : public ProcessFixture {
 protected:
  // Capture is on before the test body starts; ErrorLines reads what it records.
  BestRunTest() { engine::Trace::Capture(true); }
  TempFolder _folder{"best-run"};
};

}  // namespace

TEST_F(BestRunTest, ARunReadsBackAsItWasWritten) {
  BestRun read;
  std::string problem;
  ASSERT_TRUE(BestRun::FromText(SmallRun(1100).ToText(), read, problem)) << problem;
  EXPECT_EQ(read.Level, 3);
  EXPECT_TRUE(read.GravityUp);
  EXPECT_EQ(read.FrameSeconds, SmallRun(1100).FrameSeconds) << "frame lengths come back to the bit";
  EXPECT_EQ(read.Replay, SmallRun(1100).Replay);
  EXPECT_EQ(read.Score, 1100);
  ASSERT_EQ(read.Poses.size(), 2u);
  EXPECT_EQ(read.Poses[1].Position, engine::Vec3(-4.25f, 0.5f, 0.0f));
  EXPECT_EQ(read.Poses[1].Rotation, engine::Quat(0.5f, 0.5f, -0.5f, 0.5f));
}

struct MalformedRun {
  std::string name;
  // Only the first occurrence of the fragment is replaced, and a fragment that is not in the text
  // fails the test before anything is parsed.
  std::string from, to;  // text replaced in a good run
  // Compared as a prefix of the problem text. Empty accepts any text, for damage that leaves no
  // field to name.
  std::string path;      // where the problem is named
};
// GoogleTest finds this overload through the argument's type and prints the case's name in place
// of its raw bytes.
void PrintTo(const MalformedRun& c, std::ostream* os) { *os << c.name; }

class MalformedRunTest : public BestRunTest, public testing::WithParamInterface<MalformedRun> {};

TEST_P(MalformedRunTest, IsRefusedNamingWhere) {
  std::string text = SmallRun(1100).ToText();
  auto at = text.find(GetParam().from);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, GetParam().from.size(), GetParam().to);
  BestRun read;
  std::string problem;
  EXPECT_FALSE(BestRun::FromText(text, read, problem));
  // Searching backwards from position 0 can match only at the start, so 0 means the problem begins
  // with the path.
  EXPECT_EQ(problem.rfind(GetParam().path, 0), 0u) << problem;
}

// Each fragment breaks one rule and, except in CutShort, leaves valid JSON. ReplayNotAnObject
// moves the old object under the key "x", so its closing brace still matches;
// LaunchAfterTheLastFrame gives 4 against three frames.
INSTANTIATE_TEST_SUITE_P(
    BestRun, MalformedRunTest,
    testing::Values(MalformedRun{"LevelOutOfRange", "\"level\":3", "\"level\":49", "/level"},
                    MalformedRun{"NegativeFrame", "0.021", "-0.021", "/frames/1"},
                    MalformedRun{"NoFrames", "[0.016,0.021,0.0133]", "[]", "/frames"},
                    MalformedRun{"LaunchAfterTheLastFrame", "\"launchFrame\":2", "\"launchFrame\":4", "/launchFrame"},
                    MalformedRun{"ShortPose", "[-4.25,0.5,0.0,", "[-4.25,0.5,", "/poses/1"},
                    MalformedRun{"StarsOutOfRange", "\"stars\":3", "\"stars\":4", "/result/stars"},
                    MalformedRun{"ReplayNotAnObject", "\"replay\":{", "\"replay\":7,\"x\":{", "/replay"},
                    MalformedRun{"CutShort", "\"poses\"", "", ""}),
    CaseName());

TEST_F(BestRunTest, RunsLiveBesideThePreferencesAndReplaceEachOther) {
  engine::PreferenceStore store(_folder.Path());
  engine::Preferences::Use(&store);
  EXPECT_FALSE(BestRunStore::Find(3));
  ASSERT_TRUE(BestRunStore::Keep(SmallRun(1100)));
  // Both runs are of level 3 and so share one file; the second Keep has to replace the first.
  ASSERT_TRUE(BestRunStore::Keep(SmallRun(1200)));
  EXPECT_EQ(BestRunStore::FileOf(3), _folder / "runs" / "Level3.json");
  ASSERT_TRUE(BestRunStore::Find(3));
  EXPECT_EQ(BestRunStore::Find(3)->Score, 1200);
  EXPECT_FALSE(fs::exists(_folder / "runs" / "Level3.json.tmp"));
  engine::Preferences::Use(nullptr);
}

// The run's file is damaged on disk: it goes aside whole with one error line, the level has no run,
// and the progress in prefs.json is read as before.
TEST_F(BestRunTest, ADamagedRunFileIsSetAsideWithOneLineAndTheProgressStays) {
  {
    // This store saves and is destroyed at the end of the block, so the one opened below has to
    // read the progress from disk.
    engine::PreferenceStore store(_folder.Path());
    store.SetString("LevelScoreSetting", "1|900|2;2|0|0;3|1100|3;");
    store.Save();
  }
  fs::create_directories(_folder / "runs");
  // The first 80 characters stop before the JSON is closed, so the text cannot parse.
  std::string damaged = SmallRun(1100).ToText().substr(0, 80);
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // before Find looks for it.
  std::ofstream(_folder / "runs" / "Level3.json") << damaged;

  engine::PreferenceStore store(_folder.Path());
  engine::Preferences::Use(&store);
  engine::Trace::ClearCaptured();
  EXPECT_FALSE(BestRunStore::Find(3));
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_FALSE(fs::exists(_folder / "runs" / "Level3.json"));
  EXPECT_EQ(ReadAll(_folder / "runs" / "Level3.damaged-1.json"), damaged);
  EXPECT_EQ(store.GetString("LevelScoreSetting"), "1|900|2;2|0|0;3|1100|3;");
  EXPECT_TRUE(store.DamagedCopy().empty());
  EXPECT_FALSE(BestRunStore::Find(3)) << "asked again, nothing more is logged";
  EXPECT_EQ(ErrorLines(), 1);
  engine::Preferences::Use(nullptr);
}

// A child keeps a run and saves the progress over and over, the way a finished level does, and is
// killed at a random moment: both files are always whole, the old ones or the new ones.
TEST_F(BestRunTest, AKillDuringTheWriteOutsLosesNeitherTheRunNorTheProgress) {
  {
    // A complete run and matching progress exist before the first child starts, so a kill that
    // comes before any write still leaves both to be found.
    engine::PreferenceStore store(_folder.Path());
    engine::Preferences::Use(&store);
    store.SetString("LevelScoreSetting", "3|1000|3;");
    store.Save();
    BestRun old = SmallRun(1000);
    ASSERT_TRUE(BestRunStore::Keep(old));
    engine::Preferences::Use(nullptr);
  }
  BestRun big = SmallRun(0);
  big.FrameSeconds.assign(40000, 1.0 / 61.0);
  big.Poses.assign(20000, big.Poses.front());
  // The wait before the kill grows by 5 ms an attempt, from 2 ms at attempt 0 to 37 ms at attempt
  // 7, so the kills land at different points of the writing.
  for (int attempt = 0; attempt < 8; ++attempt) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves the loop below. It therefore runs no further test code and no
    // destructors of the fixture, and only the signal ends it.
    if (child == 0) {
      engine::PreferenceStore store(_folder.Path());
      engine::Preferences::Use(&store);
      for (int i = 1;; ++i) {
        big.Score = 1000 + i;
        // Keep comes before Save, so a kill between the two can leave a run of 1005 beside
        // progress that still says 1004.
        BestRunStore::Keep(big);
        store.SetString("LevelScoreSetting", "3|" + std::to_string(1000 + i) + "|3;");
        store.Save();
      }
    }
    ::usleep(2000 + attempt * 5000);
    ::kill(child, SIGKILL);
    // Once waitpid returns the child is gone, and nothing else writes to the folder while the
    // files are checked.
    int status = 0;
    ::waitpid(child, &status, 0);

    engine::PreferenceStore store(_folder.Path());
    engine::Preferences::Use(&store);
    EXPECT_TRUE(store.DamagedCopy().empty()) << "attempt " << attempt;
    auto run = BestRunStore::Find(3);
    ASSERT_TRUE(run) << "attempt " << attempt << " lost the run";
    std::string progress = store.GetString("LevelScoreSetting");
    // Skips the "3|" and lets stoi stop at the next bar: "3|1005|3;" gives 1005.
    int stored = std::stoi(progress.substr(2));
    // The run is written first: it is the progress's best or the one after it.
    EXPECT_TRUE(run->Score == stored || run->Score == stored + 1) << run->Score << " against " << progress;
    EXPECT_FALSE(fs::exists(_folder / "runs" / "Level3.json.tmp")) << "the killed write-out's temporary is gone";
    engine::Preferences::Use(nullptr);
  }
}
