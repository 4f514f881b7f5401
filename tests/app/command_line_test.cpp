// The binary's own contract: exit statuses, bad files named, the trace of a headless run.
#include "core/scene_names.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/trace_reader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The status stays at -1 when the command could not be started, a value no test expects.
struct RunResult {
  int status = -1;
  std::string output;  // stdout and stderr
};

// The command goes through the shell, so callers quote arguments themselves where needed, as in
// --prefs ''. The redirection puts stderr into the same pipe, since popen reads only stdout.
RunResult RunBinary(const std::string& arguments) {
  std::string command = std::string(QUILLMERE_BINARY) + " " + arguments + " 2>&1";
  RunResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  // The output is read to its end before pclose waits for the process. Waiting first could hang,
  // as a child that fills the pipe blocks until somebody reads it.
  std::array<char, 4096> buffer{};
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  int status = ::pclose(pipe);
  // A crash cannot pass for an expected exit: it ends as -1 here or, when the shell reports the
  // signal, as a status above 128, while the tests expect 0 or 2.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

class CommandLine : public ProcessFixture {
 protected:
  // Members are initialised before the constructor's body runs, so _folder exists here even though
  // it is declared further down.
  CommandLine() { fs::create_directories(_folder / "assets/scenes"); }

  // A short run whose preferences go into the temporary folder, so a test neither reads nor
  // changes those of the person running it. Tests that need another frame count spell the options
  // out.
  std::string Common() const { return "--headless --frames 5 --prefs " + (_folder / "prefs").string(); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before the binary is started.
  void WriteScene(const std::string& name, const std::string& text) {
    std::ofstream(_folder / "assets/scenes" / (name + ".json")) << text;
  }
  TempFolder _folder{"cli"};
};

TEST_F(CommandLine, TheSandboxRunsHeadlessAndTracesItsScene) {
  fs::path trace = _folder / "t.jsonl";
  auto result = RunBinary(Common() + " --scene Scenes/Sandbox --dt 0.0166667 --trace " + trace.string());
  ASSERT_EQ(result.status, 0) << result.output;
  std::ifstream lines(trace);
  std::string line;
  bool sceneLine = false;
  while (std::getline(lines, line)) {
    // A line that is not JSON makes parse throw, which fails the test, so this also checks that
    // the trace holds one whole object per line.
    auto entry = nlohmann::json::parse(line);
    EXPECT_TRUE(entry.contains("frame") && entry.contains("step") && entry.contains("event")) << line;
    // The name is looked up only when the event matches, so lines of other kinds need no such
    // field.
    sceneLine |= entry["event"] == "scene" && entry["name"] == "Scenes/Sandbox";
  }
  EXPECT_TRUE(sceneLine);
}

TEST_F(CommandLine, BadStartScenesExitWithStatus2NamingTheFileAndField) {
  nlohmann::json crowd = {{"objects", nlohmann::json::array()}};
  // 65 bodies have the indices 0 to 64. With a limit of 64 the last one is the first too many,
  // which is why the message is expected to name /objects/64.
  for (int i = 0; i < 65; ++i) {
    crowd["objects"].push_back({{"name", "Ball" + std::to_string(i)}, {"components", {{"RigidBody", {{"Mass", 1}}}}}});
  }
  // The table below keeps a bare pointer into this string, so it has to outlive the loop.
  const std::string crowdText = crowd.dump();
  // A mistake in the content is reported by its path inside the JSON. Text that does not parse has
  // no such path, so the Broken row expects just the file name and Overflow the parser's own
  // words: 1e400 is beyond the range of a double.
  struct Case {
    const char* scene;
    const char* text;
    const char* mentions;
  } cases[] = {
      {"Broken", "{\"objects\": [", "Broken.json"},
      {"UnknownComponent", R"({"objects": [{"name": "A", "components": {"NoSuchBehaviour": {}}}]})",
       "/objects/0/components/NoSuchBehaviour"},
      {"WrongType", R"({"objects": [{"name": "A", "components": {"RigidBody": {"Mass": "heavy"}}}]})",
       "/objects/0/components/RigidBody/Mass: expected a number"},
      {"UnknownField", R"({"objects": [{"name": "A", "components": {"RigidBody": {"Weight": 1}}}]})",
       "/objects/0/components/RigidBody/Weight"},
      {"NoObjects", R"({"things": []})", "/things"},
      {"Overflow", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", "number overflow"},
      {"Crowd", crowdText.c_str(), "/objects/64: more than 64 dynamic bodies"},
  };
  for (const auto& c : cases) {
    WriteScene(c.scene, c.text);
    // --assets points at the temporary folder, so the binary finds the files written here and not
    // the ones it comes with.
    auto result = RunBinary(Common() + " --assets " + (_folder / "assets").string() + " --scene Scenes/" + c.scene);
    EXPECT_EQ(result.status, 2) << c.scene << ": " << result.output;
    EXPECT_NE(result.output.find(std::string("assets/scenes/") + c.scene + ".json"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(c.mentions), std::string::npos) << result.output;
  }
  // A name of 5000 characters is longer than file systems accept for one path component. It must
  // end as an ordinary refusal with status 2, not as a crash; the failure message is cut to 300
  // characters because the output may repeat the name.
  auto longName = RunBinary(Common() + " --scene Scenes/" + std::string(5000, 'L'));
  EXPECT_EQ(longName.status, 2) << longName.output.substr(0, 300);
  auto missing = RunBinary(Common() + " --scene Scenes/NoSuchScene");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("NoSuchScene"), std::string::npos) << missing.output;
}

TEST_F(CommandLine, BadArgumentsExitWithStatus2AndHelpWith0) {
  EXPECT_EQ(RunBinary("--frames many").status, 2);
  EXPECT_EQ(RunBinary("--no-such-option").status, 2);
  // The quotes make the shell pass an empty argument. Without them --prefs would have no value at
  // all, which is a different mistake.
  auto emptyPrefs = RunBinary("--headless --frames 1 --prefs ''");
  EXPECT_EQ(emptyPrefs.status, 2) << "an empty folder name must not mean the player's real folder";
  EXPECT_NE(emptyPrefs.output.find("--prefs"), std::string::npos) << emptyPrefs.output;
  auto help = RunBinary("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* named : {"--scene", "--first-drag-spent", "quillmere verify", "quillmere check"}) {
    EXPECT_NE(help.output.find(named), std::string::npos) << "the usage names " << named << "\n" << help.output;
  }
  auto version = RunBinary("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.output.find("1.0.0"), std::string::npos);
}

// The game opens on its main menu; a replay of clicks by name and the trace show the ads and the
// links as the stand-ins and the platform see them.
TEST_F(CommandLine, TheMainMenuOpensByDefaultWithAdsAndLinksInTheTrace) {
  // No scene is given to the runs below, so they start at the default one. The clicks are 10
  // frames apart: open the dialog, press the link in it, then close it with the back key, all well
  // within the 120 frames.
  fs::path replay = _folder / "menu.json";
  std::ofstream(replay)
      << R"({"events": [{"frame": 30, "click": "AboutButton"}, {"frame": 40, "click": "AboutWebButton"},
                                           {"frame": 50, "key": "back"}]})";
  // Each advertising mode is recognised by one call that must appear and one that must not. With
  // "off" the trace still holds an init, but no init-done follows it.
  struct Case {
    const char* ads;
    const char* expectedCall;  // seen in the trace
    const char* absentCall;    // never seen
  } cases[] = {{"on", "interstitial-loaded", "interstitial-failed"},
               {"no-fill", "interstitial-failed", "interstitial-loaded"},
               {"off", "init", "init-done"}};
  for (const auto& c : cases) {
    fs::path trace = _folder / (std::string("menu-") + c.ads + ".jsonl");
    auto result = RunBinary("--headless --frames 120 --dt 0.0166667 --prefs " + (_folder / "prefs").string() +
                            " --replay " + replay.string() + " --ads " + c.ads + " --trace " + trace.string());
    ASSERT_EQ(result.status, 0) << result.output;
    std::ifstream lines(trace);
    std::string line;
    // The flags collect what was seen anywhere in the trace, so the order of the events is not
    // checked.
    bool menu = false, url = false, expected = false, absent = false, quit = false;
    while (std::getline(lines, line)) {
      auto entry = nlohmann::json::parse(line);
      menu |= entry["event"] == "scene" && entry["name"] == SceneNames::MainMenu;
      url |= entry["event"] == "url" && entry["url"] == "https://quillmere.app";
      expected |= entry["event"] == "ad" && entry["call"] == c.expectedCall;
      absent |= entry["event"] == "ad" && entry["call"] == c.absentCall;
      quit |= entry["event"] == "quit";
    }
    EXPECT_TRUE(menu) << c.ads;
    EXPECT_TRUE(url) << c.ads;
    EXPECT_TRUE(expected) << c.ads;
    EXPECT_FALSE(absent) << c.ads;
    // The same back key could have left the game from the menu, so a quit event would mean that
    // the key went past the open dialog.
    EXPECT_FALSE(quit) << c.ads << ": the back key closed the about dialog only";
  }
  EXPECT_EQ(RunBinary("--ads sometimes").status, 2);
}

TEST_F(CommandLine, StatsLineHasEveryFigure) {
  auto result = RunBinary(Common() + " --scene Scenes/Sandbox --dt 0.0166667 --stats");
  ASSERT_EQ(result.status, 0) << result.output;
  // The space after frames=5 belongs to the match; without it a count such as 50 would pass too.
  for (const char* figure :
       {"stats: frames=5 ", "physics_steps=", "median_frame_ms=", "p99_frame_ms=", "peak_rss_mb="}) {
    EXPECT_NE(result.output.find(figure), std::string::npos) << result.output;
  }
}

// Level 1's reference replay, once straight through and once sent to the background for 4 s of
// the clock while the ball rolls: the same physics steps, the same stored result and the same time
// on the panel, and the preferences written out as the game went away.
class LeavingAndComingBack : public CommandLine {
 protected:
  struct Outcome {
    std::vector<nlohmann::json> trace;
    std::string storedScores;
  };

  // Plays level 1 for 1800 frames, 30 s at 1/60 s each. Files and preferences are named after the
  // run, so a second run in the same test does not start with the first one's stored result.
  Outcome Play(const std::string& name, const std::string& replayText) {
    fs::path replay = _folder / (name + ".json");
    std::ofstream(replay) << replayText;
    fs::path prefs = _folder / (name + "-prefs");
    fs::path trace = _folder / (name + ".jsonl");
    auto result = RunBinary("--headless --level 1 --dt 0.0166667 --frames 1800 --replay " + replay.string() +
                            " --prefs " + prefs.string() + " --trace " + trace.string());
    // ASSERT can only be used in functions that return void, so a failed run is noted here and the
    // outcome is still returned.
    EXPECT_EQ(result.status, 0) << result.output;
    Outcome outcome;
    std::ifstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) outcome.trace.push_back(nlohmann::json::parse(line));
    std::ifstream stored(prefs / "prefs.json");
    // A run that stored nothing leaves storedScores empty, whether the file or just the setting is
    // absent.
    if (stored) outcome.storedScores = nlohmann::json::parse(stored).value("LevelScoreSetting", "");
    return outcome;
  }

  // Gives the first matching entry, or null if there is none; an empty object name matches any
  // entry. The pointer leads into outcome.trace, so the outcome must outlive it.
  static const nlohmann::json* Find(const Outcome& outcome, const std::string& event, const std::string& object = "") {
    for (auto& entry : outcome.trace) {
      if (entry["event"] == event && (object.empty() || entry.value("object", "") == object)) return &entry;
    }
    return nullptr;
  }
  // Gives the last match, for texts that change during a run: the final TimeText entry is the time
  // the panel ended with, while the first would be an early value.
  static const nlohmann::json* FindLast(const Outcome& outcome, const std::string& event, const std::string& object) {
    const nlohmann::json* found = nullptr;
    for (auto& entry : outcome.trace) {
      if (entry["event"] == event && entry.value("object", "") == object) found = &entry;
    }
    return found;
  }
};

TEST_F(LeavingAndComingBack, TimeAwayIsLeftOutOfTheAttemptAndTheLevelStandsStill) {
  // Level 1 is a roll into the goal; the run is left while the ball rolls.
  const std::string swipe = R"({"frame": 30, "swipe": {"from": [300, 700], "to": [700, 700], "frames": 10}})";
  Outcome straight = Play("straight", "{\"events\": [" + swipe + "]}");
  Outcome away = Play("away", "{\"events\": [" + swipe + R"(, {"frame": 60, "away": 4}]})");

  ASSERT_TRUE(Find(straight, "goal"));
  ASSERT_TRUE(Find(away, "goal"));
  // Steps are compared and not frames, because the time away still uses up frames while the
  // physics stands still.
  EXPECT_EQ((*Find(away, "goal"))["step"], (*Find(straight, "goal"))["step"]);
  const nlohmann::json* time = FindLast(away, "text", "TimeText");
  ASSERT_TRUE(time);
  EXPECT_EQ((*time)["text"], (*FindLast(straight, "text", "TimeText"))["text"]);
  // Two empty strings would be equal as well, so the comparison below means something only once a
  // result is known to be stored.
  EXPECT_FALSE(straight.storedScores.empty());
  EXPECT_EQ(away.storedScores, straight.storedScores);

  // Hidden at frame 60 and back 4 s (240 frames of 1/60 s) later, with no physics step between.
  const nlohmann::json* hidden = Find(away, "hidden");
  const nlohmann::json* shown = Find(away, "shown");
  ASSERT_TRUE(hidden && shown);
  EXPECT_EQ((*hidden)["frame"], 60);
  // One frame either way is allowed, because 240 times the rounded frame time is not exactly 4 s.
  EXPECT_NEAR((*shown)["frame"].get<int>() - (*hidden)["frame"].get<int>(), 240, 1);
  EXPECT_EQ((*shown)["step"], (*hidden)["step"]);
  bool savedAsItLeft = false;
  for (auto& entry : away.trace) {
    // The save must fall in the very frame of the hiding. A later one would be too late for a game
    // that is closed while in the background.
    if (entry["event"] == "prefs-save" && entry["frame"] == (*hidden)["frame"]) savedAsItLeft = true;
  }
  EXPECT_TRUE(savedAsItLeft);
}

}  // namespace

TEST_F(CommandLine, TraceBodiesWritesOneLinePerStepForEachNamedBody) {
  fs::path trace = _folder / "t.jsonl";
  // NoSuchObject is named on purpose: a name without a body must neither fail the run nor add
  // lines, which the object check in the loop confirms.
  auto result = RunBinary("--headless --frames 30 --dt 0.0166667 --prefs " + (_folder / "prefs").string() +
                          " --level 1 --trace-bodies Ball,NoSuchObject --trace " + trace.string());
  ASSERT_EQ(result.status, 0) << result.output;
  std::ifstream lines(trace);
  std::string line;
  // Starting at 0 makes the first body line prove that tracing begins with step 1; after that a
  // gap or a repeated step breaks the chain.
  long bodyLines = 0, lastStep = 0;
  while (std::getline(lines, line)) {
    auto entry = nlohmann::json::parse(line);
    if (entry["event"] != "body") continue;
    ++bodyLines;
    EXPECT_EQ(entry["object"], "Ball");
    EXPECT_EQ(entry["step"].get<long>(), lastStep + 1) << "one line a step, in order";
    lastStep = entry["step"].get<long>();
    EXPECT_EQ(entry["position"].size(), 3u);
    EXPECT_EQ(entry["rotation"].size(), 4u) << "a quaternion x, y, z, w";
    EXPECT_EQ(entry["velocity"].size(), 3u);
    EXPECT_EQ(entry["angularVelocity"].size(), 3u);
    EXPECT_EQ(entry["constraints"], 56) << "the front-plane flags";
  }
  // The frame time is rounded up to 0.0166667, so 30 frames add up to 0.500001 s, just enough for
  // the 25th step of 0.02 s.
  EXPECT_EQ(bodyLines, 25) << "30 frames of 1/60 s make 25 physics steps of 1/50 s";

  EXPECT_EQ(RunBinary("--headless --frames 1 --trace-bodies Ball").status, 2) << "needs a trace file";
  // A lone comma is a list without a single name, and is refused like any other bad argument.
  EXPECT_EQ(RunBinary("--headless --frames 1 --trace-bodies , --trace " + trace.string()).status, 2);
}

namespace {

// A full disk: the preferences' temporary file is a link to /dev/full, so every write-out fails
// with ENOSPC as on a file system with no space left, and prefs.json stays as it was.
TEST_F(CommandLine, AFullDiskNeverClaimsAResultWasStoredAndTellsThePlayer) {
  fs::path prefs = _folder / "prefs";
  fs::create_directories(prefs);
  // Valid preferences from before, with a value that can be recognised afterwards.
  std::ofstream(prefs / "prefs.json") << "{\"Sound\": 0}\n";
  fs::create_symlink("/dev/full", prefs / "prefs.json.tmp");
  fs::path trace = _folder / "full.jsonl";
  // The level's own replay from the default assets wins the level, so there is a result to store
  // when the writing fails.
  fs::path replay = fs::path(QUILLMERE_DEFAULT_ASSETS) / "replays/Level1.json";
  auto result = RunBinary("--headless --level 1 --dt 0.0166667 --frames 600 --first-drag-spent --replay " +
                          replay.string() + " --prefs " + prefs.string() + " --trace " + trace.string());
  // Failing to save is no reason to end the game, so the status is still 0 and the trouble shows
  // in the output, the attempt and the notice.
  EXPECT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("could not write preferences"), std::string::npos) << result.output;

  auto attempts = TraceLinesInFile(trace, "attempt");
  ASSERT_EQ(attempts.size(), 1u);
  EXPECT_EQ(attempts[0]["stored"], false) << "the best lives in memory only";
  auto notices = TraceLinesInFile(trace, "notice");
  // Exactly one: further failed writes in the same run must not show the notice again.
  ASSERT_EQ(notices.size(), 1u) << "the player is shown the notice";
  EXPECT_EQ(notices[0]["reason"], "write-failing");
  std::ifstream kept(prefs / "prefs.json");
  // The parsed content is compared, so this holds only if nothing was added to the old file or cut
  // from it.
  EXPECT_EQ(nlohmann::json::parse(kept), nlohmann::json({{"Sound", 0}})) << "the old file stays intact";
}

// /dev/full opens normally and refuses only the writing, so the binary has to check its streams
// after writing; a check at opening would report success.
TEST_F(CommandLine, ARecordingOrTraceThatCannotBeWrittenFailsTheRun) {
  struct Case {
    std::string option;
    std::string message;
  };
  for (const Case& c : {Case{"--record /dev/full", "cannot write the recording to /dev/full"},
                        Case{"--trace /dev/full", "cannot write the trace to /dev/full"}}) {
    auto result = RunBinary(Common() + " --dt 0.0166667 --scene Scenes/Sandbox " + c.option);
    EXPECT_EQ(result.status, 2) << c.option << ": " << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.option << ": " << result.output;
  }
}

}  // namespace

namespace {

// Bytes that are no UTF-8 reach trace lines through log lines quoting a broken file, a player's
// name or an object's name: the trace replaces them, the run goes on as it would without --trace.
TEST_F(CommandLine, BytesThatAreNoUtf8NeverEndARunWithATrace) {
  // Neither byte can occur anywhere in UTF-8, so a JSON writer that insists on valid text would
  // throw on them.
  const std::string bad = "\xff\xfe";
  fs::create_directories(_folder / "prefs");
  std::ofstream(_folder / "prefs/prefs.json") << "{\"Sound\": \"" + bad + "\"}";
  WriteScene("Named", "{\"objects\": [{\"name\": \"" + bad + "\"}]}");
  fs::path trace = _folder / "t.jsonl";
  // Broken preferences and an odd player name are survivable, so those runs end with 0. A scene
  // with such a name is refused with 2, and its trace has to be readable all the same.
  struct Case {
    std::string arguments;
    int status;
  } cases[] = {
      {"--headless --frames 5 --prefs " + (_folder / "prefs").string(), 0},
      {Common() + " --player '" + bad + "' --services online", 0},
      {Common() + " --assets " + (_folder / "assets").string() + " --scene Scenes/Named", 2},
  };
  for (const Case& c : cases) {
    auto result = RunBinary(c.arguments + " --trace " + trace.string());
    EXPECT_EQ(result.status, c.status) << c.arguments << ": " << result.output;
    // The parser accepts only valid UTF-8, so parsing each line also shows that the raw bytes did
    // not get into the trace.
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) EXPECT_NO_THROW(nlohmann::json::parse(line)) << line;
  }
}

}  // namespace

namespace {

// Scene, prefab and replay files are read only when they are regular files within 8 MiB: a pipe
// in a file's place is refused at once (it used to block for ever), /dev/zero is no endless read.
TEST_F(CommandLine, OnlyRegularFilesWithinTheCapAreRead) {
  fs::create_directories(_folder / "assets/prefabs");
  // Opening a pipe for reading waits until someone opens it for writing, and nobody does here. A
  // binary that opened it before looking at the file's type would hang the test.
  ASSERT_EQ(::mkfifo((_folder / "assets/scenes/Pipe.json").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((_folder / "assets/prefabs/Pipe.json").c_str(), 0600), 0);
  // Reaches the pipe indirectly, through a prefab, so the check has to hold for files that a scene
  // asks for as well.
  WriteScene("PlacesPipe", R"({"objects": [{"name": "A", "prefab": "Pipe"}]})");
  WriteScene("Empty", R"({"objects": [{"name": "A"}]})");
  ASSERT_EQ(::mkfifo((_folder / "pipe-replay.json").c_str(), 0600), 0);
  {
    // The stream has its own block so that it is closed, and its last bytes are written, before
    // the size is measured.
    std::ofstream large(_folder / "large-replay.json");
    large << "{\"events\": [";
    for (int i = 0; i < 300000; ++i) large << (i ? "," : "") << "{\"frame\": " << i + 1 << ", \"tap\": [1, 1]}";
    large << "]}";
  }
  // An entry takes about 33 bytes, so 300000 of them make some 9.8 million bytes against a cap of
  // 8388608. The assertion keeps the test honest if the entries are ever shortened.
  ASSERT_GT(fs::file_size(_folder / "large-replay.json"), size_t{8} << 20);
  std::string assets = " --assets " + (_folder / "assets").string();
  struct Case {
    std::string arguments;
    std::string message;
  } cases[] = {
      {assets + " --scene Scenes/Pipe", "Pipe.json: not a regular file"},
      {assets + " --scene Scenes/PlacesPipe", "prefabs/Pipe.json: not a regular file (placed by \"A\" at "},
      {assets + " --scene Scenes/Empty --replay " + (_folder / "pipe-replay.json").string(),
       "pipe-replay.json: not a regular file"},
      {assets + " --scene Scenes/Empty --replay /dev/zero", "/dev/zero: not a regular file"},
      {assets + " --scene Scenes/Empty --replay " + (_folder / "large-replay.json").string(),
       "large-replay.json: file larger than 8 MiB"},
  };
  for (const Case& c : cases) {
    auto result = RunBinary(Common() + c.arguments);
    // Every row ends with the same status as other bad input, so the message is what tells the
    // refusals apart.
    EXPECT_EQ(result.status, 2) << c.arguments << ": " << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << ": " << result.output;
  }
}

}  // namespace
