// The level designer's tools: hand-like variation of a replay, the checks of the asset folder,
// and verify's verdicts, on small asset folders made in the test and on the shipped levels.
#include "app/level_check.h"
#include "app/level_difficulty.h"
#include "app/level_distinct.h"
#include "app/level_verify.h"
#include "app/replay_perturbation.h"

#include "tests/support/case_name.h"
#include "tests/support/process_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Drives the designer tools through their public calls and commands, and judges them by the lines,
// figures and status numbers they return. The perturbation tests need no assets: they vary this
// one in-memory replay and compare each result with it, so it must stay unchanged. The asset tests
// work on a private copy of the shipped folder, break it file by file, and then run the check,
// verify or distinct tool over it. The difficulty tests run the shipped levels in place, since
// they write nothing.
const json Reference = json::parse(R"({"events": [
  {"frame": 30, "swipe": {"from": [300, 700], "to": [700, 700], "frames": 10}},
  {"frame": 80, "tap": [540, 1000]},
  {"frame": 90, "key": "back"}
]})");

// Each call draws from its generator and moves it on, so every call here gets a generator of its
// own; reusing one would compare different draws.
TEST(ReplayPerturbation, TheSameSeedGivesTheSameVariations) {
  HandRandom a(7), b(7), c(8);
  json first = PerturbReplay(Reference, {}, a);
  EXPECT_EQ(first, PerturbReplay(Reference, {}, b));
  EXPECT_NE(first, PerturbReplay(Reference, {}, c));
}

TEST(ReplayPerturbation, VariationsStayWithinAHandsReach) {
  // The limits below are read from the default variation and not written out as numbers, so the
  // test still holds when the defaults are tuned.
  HandVariation hand;
  HandRandom random(1);
  // The bounds alone would also pass if nothing were varied at all; these flags prove that at
  // least one of the 500 draws moved the value.
  bool swipeFramesVaried = false, tapVaried = false;
  for (int i = 0; i < 500; ++i) {
    json varied = PerturbReplay(Reference, hand, random);
    const json& swipe = varied["events"][0]["swipe"];
    EXPECT_EQ(swipe["from"], Reference["events"][0]["swipe"]["from"]);
    double dx = swipe["to"][0].get<double>() - 300, dy = swipe["to"][1].get<double>() - 700;
    // The reference swipe is 400 long, from x 300 to 700, so a share of 0.05 would allow 380 to
    // 420. The 1e-9 absorbs floating-point rounding at the limit.
    EXPECT_NEAR(std::hypot(dx, dy), 400, 400 * hand.SwipeLengthShare + 1e-9);
    // The reference swipe points along +x, at angle 0, so the angle of the varied swipe is itself
    // the error, here turned from radians to degrees.
    EXPECT_LE(std::abs(std::atan2(dy, dx)) * 180 / 3.14159265358979, hand.SwipeAngleDegrees + 1e-9);
    int frames = swipe["frames"].get<int>();
    EXPECT_LE(std::abs(frames - 10), hand.SwipeFrames);
    swipeFramesVaried |= frames != 10;
    long tap = varied["events"][1]["frame"].get<long>();
    EXPECT_LE(std::abs(tap - 80), hand.TapFrames);
    tapVaried |= tap != 80;
    EXPECT_EQ(varied["events"][2], Reference["events"][2]) << "a key press is no hand movement";
  }
  EXPECT_TRUE(swipeFramesVaried);
  EXPECT_TRUE(tapVaried);
}

// At 60 % the run's frames are the reference's game frames, each 1 / 0.6 as long in real time: the
// hand's real-time errors become 0.6 as many frames, and the unvaried swipe (a 9-frame drag of
// real time, 5.4 frames of the slowed game) ends where the reference's does.
TEST(ReplayPerturbation, AtASlowerGameSpeedTheHandsErrorsAreRealTime) {
  // With all four variations at zero the seed has no influence, and what remains is the pure
  // conversion to the slower speed.
  HandRandom still(1);
  json slowed = PerturbReplay(Reference, {0, 0, 0, 0}, still, 0.6);
  EXPECT_EQ(slowed["events"][0]["swipe"]["frames"], 6) << "a drag of round(9 x 0.6) = 5 frames, and the press";
  EXPECT_EQ(slowed["events"][0]["frame"], 34) << "ending on frame 40, as at full speed";
  // Events are placed in game frames, so an unvaried tap keeps its frame at any speed.
  EXPECT_EQ(slowed["events"][1]["frame"], 80);

  HandVariation hand;
  HandRandom random(1);
  for (int i = 0; i < 500; ++i) {
    json varied = PerturbReplay(Reference, hand, random, 0.6);
    const json& event = varied["events"][0];
    long frames = event["swipe"]["frames"].get<long>();
    long end = event["frame"].get<long>() + frames;
    // The shortest drag gives round(7 x 0.6) = 4 and the press makes 5; the longest gives round(11
    // x 0.6) = 7, and with the press 8.
    EXPECT_GE(frames, 5);  // drags of 7 to 11 frames of real time: 4 to 7 slowed frames
    EXPECT_LE(frames, 8);
    // The launch happens where the swipe ends, so start plus length is held to the reference's 30
    // + 10 = 40; 2 x 0.6 = 1.2 rounds to one frame.
    EXPECT_LE(std::abs(end - 40), 1) << "two frames of real time move the launch by one slowed frame";
    EXPECT_LE(std::abs(varied["events"][1]["frame"].get<long>() - 80), 2) << "four frames of real time";
  }
}

TEST(ReplayPerturbation, ASwipeKeepsTwoFramesAndATapFrameOne) {
  // Both events already sit at their lower limit, so a draw towards an earlier tap or a shorter
  // swipe would fall below it unless it is held back.
  json tight = json::parse(R"({"events": [
    {"frame": 1, "tap": [10, 10]},
    {"frame": 2, "swipe": {"from": [0, 0], "to": [100, 0], "frames": 2}}]})");
  HandRandom random(3);
  for (int i = 0; i < 200; ++i) {
    json varied = PerturbReplay(tight, {}, random);
    EXPECT_GE(varied["events"][0]["frame"].get<long>(), 1);
    EXPECT_GE(varied["events"][1]["swipe"]["frames"].get<int>(), 2);
  }
}

// A copy of the shipped assets (scenes, prefabs, replays) that a test may break.
class AssetFolder : public ProcessFixture {
 protected:
  // The members below are initialised before this body runs, so the target path is ready; the
  // recursive option brings the subfolders along.
  AssetFolder() { fs::copy(QUILLMERE_DEFAULT_ASSETS, _root, fs::copy_options::recursive); }

  // A missing or malformed file makes the parse throw, which ends the test as a failure instead of
  // handing back an empty document.
  json Read(const std::string& relative) {
    std::ifstream in(_root / relative);
    return json::parse(in);
  }
  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the content is on disk before the tool under test reads it.
  void Write(const std::string& relative, const json& document) { std::ofstream(_root / relative) << document.dump(1); }
  // The level controller's fields of a level scene.
  json& ControllerOf(json& level) {
    // Returns a reference into the caller's document, so an assignment through it changes that
    // document; it reaches the tools once the document is passed to Write. Objects without a
    // prefab read as an empty name and are passed over.
    for (json& object : level["objects"]) {
      if (object.value("prefab", "") == "LevelCamera") return object["components"]["CameraBehaviour"];
    }
    // The failure does not stop the test; the document itself is returned so that the reference
    // has something valid to refer to.
    ADD_FAILURE() << "no LevelCamera";
    return level;
  }

  // Must stay declared ahead of the root path, which is built from it: members are initialised in
  // order of declaration.
  TempFolder _folder{"assets"};
  fs::path _root = _folder / "assets";
};

// The other tests lean on this: a problem in the untouched assets would add lines to theirs, and
// the dynamic-body test expects exactly one.
TEST_F(AssetFolder, TheShippedAssetsCheckOut) {
  for (const AssetProblem& problem : CheckAssets(_root)) ADD_FAILURE() << problem.Line();
}

TEST_F(AssetFolder, CheckListsEveryProblemWithItsFileAndPath) {
  json level = Read("scenes/Levels/Level1.json");
  // The number in the scene has to agree with the number in the file name, so 4 inside Level1.json
  // is a problem although 4 is a valid level.
  ControllerOf(level)["Level"] = 4;
  Write("scenes/Levels/Level1.json", level);
  // A value the scene loader itself refuses is reported as the loader words it.
  json second = Read("scenes/Levels/Level2.json");
  ControllerOf(second)["TargetGravity"] = 0;
  Write("scenes/Levels/Level2.json", second);
  // What the game refuses at load, check refuses the same way.
  json third = Read("scenes/Levels/Level3.json");
  ControllerOf(third)["GameOverCanvas"] = nullptr;
  Write("scenes/Levels/Level3.json", third);
  Write("scenes/Broken.json", {{"objects", {{{"name", "A"}, {"components", {{"NoSuchBehaviour", json::object()}}}}}}});
  fs::remove(_root / "replays/Level1.json");

  std::vector<std::string> lines;
  for (const AssetProblem& problem : CheckAssets(_root)) lines.push_back(problem.Line());
  // Looks for a part of a line, because the lines open with the temporary folder's path, which
  // differs from run to run.
  auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  // The index 0 in these paths holds because the camera is the first object of the shipped level
  // scenes.
  EXPECT_TRUE(has("Level2.json: /objects/0/components/CameraBehaviour/TargetGravity: expected at least 1"));
  EXPECT_TRUE(has("Level1.json: /objects/0/components/CameraBehaviour/Level: is 4, the file is level 1"));
  EXPECT_TRUE(has("Level3.json: /objects/0/components/CameraBehaviour/GameOverCanvas: must name the game-over canvas"));
  EXPECT_TRUE(has("replays/Level1.json: missing"));
  EXPECT_TRUE(has("Broken.json: /objects/0/components/NoSuchBehaviour: unknown component"));
}

// A fault in a prefab is one line for the prefab (its file and the path there), and each level
// placing it names the prefab's file and the placing object; the other prefabs are still checked.
TEST_F(AssetFolder, CheckNamesABrokenPrefabsFileAndGoesOnToTheOthers) {
  json goal = Read("prefabs/GoalBox.json");
  goal["children"][0]["components"]["MeshRenderer"]["Color"] = "gold";
  Write("prefabs/GoalBox.json", goal);
  json wall = Read("prefabs/Wall.json");
  wall["components"]["BoxCollider"]["Friction"] = "rough";
  Write("prefabs/Wall.json", wall);

  std::vector<std::string> lines;
  for (const AssetProblem& problem : CheckAssets(_root)) lines.push_back(problem.Line());
  // Matches both ends of a line, since the line for a prefab and the line for its placement start
  // alike: the first stops after the message, the second goes on to a closing bracket.
  auto count = [&](const std::string& start, const std::string& end) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.rfind(start, 0) == 0 && line.size() >= end.size() &&
             line.compare(line.size() - end.size(), end.size(), end) == 0;
    });
  };
  std::string goalLine = (_root / "prefabs/GoalBox.json").string() +
                         ": /children/0/components/MeshRenderer/Color: expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
  std::string wallLine =
      (_root / "prefabs/Wall.json").string() + ": /components/BoxCollider/Friction: expected a number, found a string";
  EXPECT_EQ(count(goalLine, "bbaa\""), 1) << "the prefab on its own, without the check's own placement";
  EXPECT_EQ(count(wallLine, "string"), 1);
  // The object's index in the level is left open between the start and the closing bracket; a
  // count of 1 also shows that Level 1 reports the fault once.
  EXPECT_EQ(
      count(goalLine + " (placed by \"Goal\" at " + (_root / "scenes/Levels/Level1.json").string() + ": /objects/",
            ")"),
      1);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("EveryPrefab"), std::string::npos) << line;
    EXPECT_EQ(line.find("LevelCamera.json"), std::string::npos) << "its goal is the broken prefab's: " << line;
  }
}

// The ball and 63 helper balls make 64 dynamic bodies, as many as a scene may hold; one more and
// check refuses the level, naming the helper ball past the limit.
TEST_F(AssetFolder, CheckRefusesALevelWithMoreDynamicBodiesThanAPhoneSteps) {
  // Appends the helpers and returns the index of the first one, which is the old object count.
  auto withHelpers = [&](const std::string& relative, int helpers) {
    json level = Read(relative);
    size_t first = level["objects"].size();
    for (int i = 0; i < helpers; ++i) {
      // Lays the balls out ten to a row, one unit apart, so that no two share a place: ball 63
      // lands at x -4.5 + 3 = -1.5 and y 3 + 6 = 9.
      level["objects"].push_back({{"name", "HelperBall" + std::to_string(i)},
                                  {"prefab", "HelperBall"},
                                  {"position", {-4.5 + (i % 10), 3.0 + (i / 10), 0}}});
    }
    Write(relative, level);
    return first;
  };
  // One ball plus 64 helpers is 65 bodies, one too many; Level 2 gets 63 and sits exactly on the
  // limit.
  size_t firstHelper = withHelpers("scenes/Levels/Level1.json", 64);
  withHelpers("scenes/Levels/Level2.json", 63);

  std::vector<std::string> lines;
  for (const AssetProblem& problem : CheckAssets(_root)) lines.push_back(problem.Line());
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  // A single line proves that Level 2 passed as well, and the assertion must stop the test here
  // because the next check reads the first line.
  ASSERT_EQ(lines.size(), 1u) << all;
  // Helpers count from 0, so the 64th, the 65th body with the ball, is at the first helper's index
  // plus 63. Searching backwards from position 0 and finding 0 means "starts with".
  EXPECT_EQ(lines[0].rfind((_root / "scenes/Levels/Level1.json").string() + ": /objects/" +
                               std::to_string(firstHelper + 63) + ": more than 64 dynamic bodies",
                           0),
            0u)
      << lines[0];
}

TEST_F(AssetFolder, VerifySaysWhyALevelFails) {
  fs::remove(_root / "replays/Level1.json");
  // This swipe loses the ball in Level 2, while the empty event list for Level 3 leaves the run to
  // go on until the time limit.
  Write("replays/Level2.json", json::parse(R"({"events": [
    {"frame": 30, "swipe": {"from": [300, 700], "to": [700, 700], "frames": 10}}]})"));
  Write("replays/Level3.json", json::parse(R"({"events": []})"));

  EXPECT_EQ(VerifyLevel(_root, 1).Line, "Level 1: no solution file (" + (_root / "replays/Level1.json").string() + ")");
  LevelVerdict died = VerifyLevel(_root, 2);
  EXPECT_FALSE(died.Passed);
  EXPECT_EQ(died.Line.rfind("Level 2: died after ", 0), 0u) << died.Line;
  if (fs::exists(_root / "scenes/Levels/Level3.json")) {
    EXPECT_EQ(VerifyLevel(_root, 3).Line, "Level 3: time out after 120 s");
  }
  EXPECT_EQ(VerifyLevel(_root, 49).Line.rfind("Level 49: no such level", 0), 0u);
}

// The same missing replay is a status of 2 for check but 1 for verify and difficulty. The
// successful runs have to come before the removal.
TEST_F(AssetFolder, TheCommandsAnswerWithTheirStatus) {
  EXPECT_EQ(RunCheckCommand(_root), 0);
  EXPECT_EQ(RunVerifyCommand(_root, {1, 2}), 0);
  fs::remove(_root / "replays/Level2.json");
  EXPECT_EQ(RunCheckCommand(_root), 2);
  EXPECT_EQ(RunVerifyCommand(_root, {1, 2}), 1) << "one failing level fails the run";
  EXPECT_EQ(RunDifficultyCommand(_root, {2}, 5, 1), 1);
}

// Level 1's reference: the goal in 4.00 s with no inversion.
struct TargetCase {
  const char* name;
  int targetSeconds, targetGravity;
  const char* complaint;  // empty: the targets keep the star rule
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// struct; without it a failing row prints as raw bytes.
void PrintTo(const TargetCase& row, std::ostream* out) { *out << row.name; }

class VerifyTargets : public AssetFolder, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(VerifyTargets, HoldTheStarsToTheReference) {
  const TargetCase& row = GetParam();
  json level = Read("scenes/Levels/Level1.json");
  // Replaces the shipped solution with the known 4.00 s run, so the expected ranges do not move
  // when the shipped replay changes.
  Write("replays/Level1.json", json::parse(R"({"events": [
    {"frame": 30, "swipe": {"from": [300, 700], "to": [700, 700], "frames": 10}}]})"));
  ControllerOf(level)["TargetSeconds"] = row.targetSeconds;
  ControllerOf(level)["TargetGravity"] = row.targetGravity;
  Write("scenes/Levels/Level1.json", level);
  LevelVerdict verdict = VerifyLevel(_root, 1);
  // A run that misses the star rule still starts with its goal time; the complaint follows in the
  // same line.
  ASSERT_EQ(verdict.Line.rfind("Level 1: goal in ", 0), 0u) << verdict.Line;
  EXPECT_EQ(verdict.Passed, std::string(row.complaint).empty()) << verdict.Line;
  // An empty complaint is found in any line, so for the fitting rows the check above is the one
  // that decides.
  EXPECT_NE(verdict.Line.find(row.complaint), std::string::npos) << verdict.Line;
}

// For a reference of 4.00 s without inversion the accepted targets are 2 to 4 seconds and a
// gravity of 1 or 2. The refused rows lie one step outside: 5 and 1 seconds, and a gravity of 3.
INSTANTIATE_TEST_SUITE_P(
    AssetFolder, VerifyTargets,
    ::testing::Values(TargetCase{"TargetsThatFit", 4, 1, ""}, TargetCase{"OneInversionOfSlack", 3, 2, ""},
                      // The reference still earns 3 stars, but so would a run 1.5 times as slow.
                      TargetCase{"ATimeTargetThatForgivesASlowRun", 5, 1,
                                 "; TargetSeconds 5 should be 2 to 4, so that the reference earns 3 stars"},
                      TargetCase{"ATimeTargetTheReferenceCannotMeet", 1, 1, "; TargetSeconds 1 should be 2 to 4"},
                      TargetCase{"TooManyInversions", 4, 3, "; TargetGravity 3 should be 1 or 2"}),
    CaseName{});

TEST_F(AssetFolder, DistinctFindsALevelSolvedByAnothersSolution) {
  // Only levels 1 to 4 remain; level 4 is level 3 once more, so each solves the other.
  for (int level = 5; level <= 48; ++level)
    fs::remove(_root / ("scenes/Levels/Level" + std::to_string(level) + ".json"));
  json copy = Read("scenes/Levels/Level3.json");
  ControllerOf(copy)["Level"] = 4;
  Write("scenes/Levels/Level4.json", copy);
  // The shipped Level 4 has a replay already, and without the overwrite option the copy would
  // throw.
  fs::copy_file(_root / "replays/Level3.json", _root / "replays/Level4.json", fs::copy_options::overwrite_existing);

  std::vector<std::string> lines;
  DistinctReport report = FindSharedSolutions(_root, {});
  // Keeps the 35 characters up to and including the opening bracket, so the details after it do
  // not matter to the comparison.
  for (const SharedSolution& shared : report.Shared) lines.push_back(shared.Line().substr(0, 35));
  EXPECT_TRUE(report.Errors.empty());
  // The tutorials, levels 1 and 2, may be solved by anything: no pair ends on them.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Level 3's solution solves Level 4 (", "Level 4's solution solves Level 3 ("}));
  EXPECT_EQ(RunDistinctCommand(_root, {}), 1);

  // With its twin gone, Level 3 shares its solution with no other level, which shows that the
  // pairs above came from the copy.
  fs::remove(_root / "scenes/Levels/Level4.json");
  EXPECT_TRUE(FindSharedSolutions(_root, {3}).Shared.empty());
  // A level without a replay is reported as an error, apart from the shared solutions.
  fs::remove(_root / "replays/Level3.json");
  report = FindSharedSolutions(_root, {});
  ASSERT_EQ(report.Errors.size(), 1u);
  EXPECT_EQ(report.Errors[0].rfind("Level 3: no solution file", 0), 0u) << report.Errors[0];
}

class Difficulty : public ProcessFixture {};

TEST_F(Difficulty, TheSameSeedGivesTheSameFigure) {
  DifficultyFigure a = MeasureDifficulty(QUILLMERE_DEFAULT_ASSETS, 2, 40, 5);
  DifficultyFigure b = MeasureDifficulty(QUILLMERE_DEFAULT_ASSETS, 2, 40, 5);
  // Checked ahead of the counts, since two failed measurements could agree on their figures and
  // pass.
  ASSERT_TRUE(a.Measured) << a.Error;
  EXPECT_EQ(a.Runs, 40);
  EXPECT_EQ(a.Reached, b.Reached);
}

// Level 3's reference, slowed to 60 % with the same hand, still reaches the goal: the figure is
// measured, and the same seed gives the same figure.
TEST_F(Difficulty, ALevelIsMeasuredSlowedDownToo) {
  DifficultyFigure a = MeasureDifficulty(QUILLMERE_DEFAULT_ASSETS, 3, 20, 5, LaunchStrength::Later, {}, 60);
  DifficultyFigure b = MeasureDifficulty(QUILLMERE_DEFAULT_ASSETS, 3, 20, 5, LaunchStrength::Later, {}, 60);
  ASSERT_TRUE(a.Measured) << a.Error;
  EXPECT_EQ(a.Reached, b.Reached);
  EXPECT_GT(a.Reached, 0);

  LevelRunSettings settings;
  settings.Assets = QUILLMERE_DEFAULT_ASSETS;
  settings.SpeedPercent = 60;
  // The frame length has to change together with the speed: at 60 % a frame of 1/60 s would become
  // 1/36 s, so each frame still advances the game by the same amount.
  settings.FrameSeconds /= 0.6;
  std::string text;
  ASSERT_TRUE(ReadTextFile(ReferenceReplayPath(settings.Assets, 3), text));
  // Zero variation converts the reference to the slower speed without any hand error, so the run
  // below shows the plain solution reaching the goal.
  HandRandom still(1);
  std::string slowed = PerturbReplay(json::parse(text), {0, 0, 0, 0}, still, 0.6).dump();
  LevelRunResult result = RunLevel(settings, 3, slowed, "Level3 at 60%");
  EXPECT_EQ(result.Result, LevelRunResult::Outcome::Goal);
}

TEST_F(Difficulty, TheFirstLaunchAfterTheGameStartsIsTheStrongOne) {
  LevelRunSettings settings;
  settings.Assets = QUILLMERE_DEFAULT_ASSETS;
  std::string replay;
  ASSERT_TRUE(ReadTextFile(ReferenceReplayPath(settings.Assets, 1), replay));
  LevelRunResult later = RunLevel(settings, 1, replay, "Level1");
  // The earlier run kept the default, under which the strong first launch is already used up;
  // everything else stays equal, so the launch alone explains the difference in time.
  settings.FirstDragSpent = false;
  LevelRunResult first = RunLevel(settings, 1, replay, "Level1");
  // Both runs must end in the goal before their seconds are compared, or the time of a lost run
  // could pass for a quicker one.
  ASSERT_EQ(later.Result, LevelRunResult::Outcome::Goal);
  ASSERT_EQ(first.Result, LevelRunResult::Outcome::Goal);
  EXPECT_LT(first.Seconds, later.Seconds) << "the same swipe, 2.5 times as fast, rolls the ball in sooner";
}

}  // namespace
