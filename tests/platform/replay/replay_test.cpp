/*
 * Checks a JSON replay from its text to the clicks it causes. The first tests parse text and look
 * at the error, or at the input delivered for each frame, with no scene loaded. The next load a
 * canvas with one button, add the parsed source to the engine and step frames, so that the presses
 * reach the button as UI events. The last runs the command-line runner on files in a temporary
 * folder and reads its status and trace. Malformed text fails at parsing, but a click's target is
 * looked up only in the click's frame, so the tests ask Failed after that frame has run.
 */
#include "platform/replay/replay.h"
#include "platform/runtime/runner.h"
#include "platform/ui/button.h"
#include "tests/support/temp_folder.h"
#include "tests/support/trace_reader.h"
#include "tests/support/ui_fixture.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

using namespace engine;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

class ReplayTest : public UiFixture {
 protected:
  // The file name is only a label here, as the text is passed in directly; the expected errors all
  // begin with it.
  std::unique_ptr<ReplayInputSource> Parse(const std::string& text, std::string& error) {
    return ReplayInputSource::Parse(text, "replays/Test.json", Engine(), error);
  }
  // For replays that should be well formed: a parse error fails the test with the parser's
  // message.
  std::unique_ptr<ReplayInputSource> MustParse(const std::string& text) {
    std::string error;
    auto replay = Parse(text, error);
    EXPECT_TRUE(replay) << error;
    return replay;
  }
  // What each frame's input holds, as text: "D540,960 M550,960 U550,960 B+ B-".
  static std::vector<std::string> DeliveredFrames(ReplayInputSource& replay, long frames) {
    // Entry 0 is frame 1. Positions are cut to whole numbers, so a replay checked this way should
    // use coordinates that come out whole in each frame.
    std::vector<std::string> delivered;
    Input input;
    for (long frame = 1; frame <= frames; ++frame) {
      // One Input serves all frames, so each must begin afresh, or the events of the frame before
      // would be listed again.
      input.BeginFrame();
      replay.Deliver(frame, input);
      std::string text;
      for (auto& event : input.PointerEvents()) {
        const char* kind = event.Type == PointerInput::Kind::Down   ? "D"
                           : event.Type == PointerInput::Kind::Move ? "M"
                                                                    : "U";
        text += (text.empty() ? "" : " ") + std::string(kind) + std::to_string(static_cast<int>(event.Position.x)) +
                "," + std::to_string(static_cast<int>(event.Position.y));
      }
      // The key is written as "back" in the frame it goes down and as "held" while it is down; a
      // key event gives both in its one frame.
      if (input.BackKeyDown()) text += (text.empty() ? "" : " ") + std::string("back");
      if (input.BackKeyHeld()) text += (text.empty() ? "" : " ") + std::string("held");
      delivered.push_back(text);
    }
    return delivered;
  }
};

TEST_F(ReplayTest, MalformedReplaysNameTheFileAndWhere) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each error gives the path of the offending value, with events counted from 0. The numeric
  // cases sit at different limits: 1e400 is too large even for a double and fails as JSON, while
  // 1e39 is a valid double but beyond a float's range of about 3.4e38. The frame
  // 9223372036854775807 still fits a signed 64-bit integer, so it is the replay's own limit of
  // 10000000 that refuses it.
  const Case cases[] = {
      {"{\"events\": [", "replays/Test.json: broken JSON: "},
      {"[]", "replays/Test.json: expected an object with \"events\""},
      {"{}", "replays/Test.json: /events: expected an array of events"},
      {"{\"events\": {}}", "replays/Test.json: /events: expected an array of events"},
      {"{\"events\": [], \"speed\": 2}", "replays/Test.json: /speed: unknown key"},
      {"{\"events\": [3]}", "replays/Test.json: /events/0: expected an object with \"frame\" and one action"},
      {"{\"events\": [{\"tap\": [1, 2]}]}",
       "replays/Test.json: /events/0/frame: missing (the frame the event happens in, from 1)"},
      {"{\"events\": [{\"frame\": 0, \"tap\": [1, 2]}]}",
       "replays/Test.json: /events/0/frame: expected a positive integer"},
      {"{\"events\": [{\"frame\": 1.5, \"tap\": [1, 2]}]}",
       "replays/Test.json: /events/0/frame: expected a positive integer"},
      {"{\"events\": [{\"frame\": 2}]}",
       "replays/Test.json: /events/0: no action (one of down, move, up, tap, swipe, click, key, away)"},
      {"{\"events\": [{\"frame\": 2, \"pinch\": 1}]}",
       "replays/Test.json: /events/0/pinch: unknown key (one of down, move, up, tap, swipe, click, key, away)"},
      {"{\"events\": [{\"frame\": 2, \"tap\": [1, 2], \"up\": [1, 2]}]}",
       "replays/Test.json: /events/0/up: one action an event (already \"tap\")"},
      {"{\"events\": [{\"frame\": 1, \"tap\": [1, 2]}, {\"frame\": 2, \"down\": [1]}]}",
       "replays/Test.json: /events/1/down: expected [x, y] in reference pixels"},
      {"{\"events\": [{\"frame\": 2, \"move\": [\"1\", 2]}]}",
       "replays/Test.json: /events/0/move: expected [x, y] in reference pixels"},
      {"{\"events\": [{\"frame\": 2, \"swipe\": [1, 2]}]}",
       "replays/Test.json: /events/0/swipe: expected {\"from\": [x, y], \"to\": [x, y], \"frames\": n}"},
      {"{\"events\": [{\"frame\": 2, \"swipe\": {\"from\": [1, 2], \"to\": [3, 4]}}]}",
       "replays/Test.json: /events/0/swipe/frames: missing"},
      {"{\"events\": [{\"frame\": 2, \"swipe\": {\"from\": [1, 2], \"to\": [3, 4], \"frames\": 0}}]}",
       "replays/Test.json: /events/0/swipe/frames: expected a positive integer"},
      {"{\"events\": [{\"frame\": 2, \"swipe\": {\"from\": [1, 2], \"to\": [3, 4], \"frames\": 2000000000}}]}",
       "replays/Test.json: /events/0/swipe/frames: expected at most 10000"},
      {"{\"events\": [{\"frame\": 9223372036854775807, \"tap\": [1, 2]}]}",
       "replays/Test.json: /events/0/frame: expected at most 10000000"},
      {"{\"events\": [{\"frame\": 2, \"swipe\": {\"from\": [1, 2], \"to\": [3], \"frames\": 2}}]}",
       "replays/Test.json: /events/0/swipe/to: expected [x, y] in reference pixels"},
      {"{\"events\": [{\"frame\": 2, \"swipe\": {\"from\": [1, 2], \"to\": [3, 4], \"frames\": 2, \"speed\": 1}}]}",
       "replays/Test.json: /events/0/swipe/speed: unknown key"},
      {"{\"events\": [{\"frame\": 2, \"click\": 7}]}",
       "replays/Test.json: /events/0/click: expected the name of a UI object"},
      {"{\"events\": [{\"frame\": 2, \"key\": \"home\"}]}", "replays/Test.json: /events/0/key: expected \"back\""},
      {"{\"events\": [{\"frame\": 2, \"away\": 0}]}",
       "replays/Test.json: /events/0/away: expected seconds in the background, above 0 and at most 3600"},
      {"{\"events\": [{\"frame\": 2, \"away\": \"long\"}]}",
       "replays/Test.json: /events/0/away: expected seconds in the background, above 0 and at most 3600"},
      {"{\"events\": [{\"frame\": 2, \"tap\": [1e400, 2]}]}", "replays/Test.json: broken JSON: "},
      {"{\"events\": [{\"frame\": 2, \"tap\": [1e39, 2]}]}",
       "replays/Test.json: /events/0/tap: expected [x, y] within the float range"},
      {"{\"events\": [{\"frame\": 2, \"frame\": 3, \"tap\": [1, 2]}]}",
       "replays/Test.json: /events/0/frame: key repeated"},
      {"{\"events\": [{\"frame\": 1, \"comment\": "
       "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
       "]]]]]]]]]]]]]]]]]]]]]}]}",
       "replays/Test.json: /events/0/comment"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Parse(c.text, error), nullptr) << c.text;
    // Only the start of the message is compared, because some cases, such as broken JSON, list
    // just the fixed part before further detail.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
  }
  std::string error;
  // Load takes a path instead of text, and that path takes the label's place in the error.
  EXPECT_EQ(ReplayInputSource::Load("/no/such/replay.json", Engine(), error), nullptr);
  EXPECT_EQ(error, "/no/such/replay.json: file not found");
}

TEST_F(ReplayTest, EventsExpandIntoTheInputOfTheirFrames) {
  auto replay = MustParse(R"({"comment": "all kinds", "events": [
      {"frame": 1, "tap": [10, 20]},
      {"frame": 2, "swipe": {"from": [100, 100], "to": [400, 700], "frames": 3}},
      {"frame": 3, "key": "back", "comment": "during the swipe"},
      {"frame": 6, "down": [5, 5]},
      {"frame": 6, "move": [6, 5]},
      {"frame": 7, "up": [7, 5]}
  ]})");
  // The swipe presses in its own frame, 2, then moves in equal steps over the next 3 frames: (400
  // - 100) / 3 = 100 across and (700 - 100) / 3 = 200 down, so (200, 300), (300, 500) and (400,
  // 700), with the release in the same frame as the last move. The back key falls in frame 3
  // without disturbing it. Frame 6 shows that two events of one frame keep the order of the file.
  EXPECT_EQ(DeliveredFrames(*replay, 8), (std::vector<std::string>{
                                             "D10,20 U10,20",
                                             "D100,100",
                                             "M200,300 back held",
                                             "M300,500",
                                             "M400,700 U400,700",
                                             "D5,5 M6,5",
                                             "U7,5",
                                             "",
                                         }));
  EXPECT_EQ(replay->LastFrame(), 7);
  std::string error;
  EXPECT_FALSE(replay->Failed(error));
}

// A canvas "Hud" with a single button, "Play". The button's OnClick names the Clicked method of
// the PointerLog on the canvas, so one component records both the button's clicks and the drags
// over the canvas. ReplayRunTest writes this same scene to a file.
json ReplayScene() {
  json button =
      UiElement("Play", {0.5f, 0.5f}, {200, -300}, {300, 160},
                {{"Image", json::object()},
                 {"Button", {{"OnClick", {{"object", "Hud"}, {"component", "PointerLog"}, {"method", "Clicked"}}}}}});
  return {{"objects", json::array({CanvasObject("Hud", json::array({button}), 0, {{"PointerLog", json::object()}})})}};
}

TEST_F(ReplayTest, AReplayDrivesAClickAndASwipeThroughTheEventPath) {
  Load(ReplayScene());
  auto replay = MustParse(R"({"events": [
      {"frame": 3, "click": "Play"},
      {"frame": 5, "swipe": {"from": [100, 1500], "to": [700, 1500], "frames": 4}}
  ]})");
  // The engine gets a bare pointer; the test keeps the replay, and asks it for its failure after
  // the frames have run.
  Engine().AddInputSource(replay.get());
  auto& hud = Get<PointerLog>("Hud");
  int clickedInFrame = 0;
  // Notes the engine's frame number at the click itself, which the count in the log could not
  // tell.
  Get<Button>("Play").Clicked.Subscribe(
      [&](Component*, const EventArgs&) { clickedInFrame = static_cast<int>(Engine().FrameCount()); });
  // Stops one frame short of the click, so that the next single frame must be the one that brings
  // it.
  Frames(2);
  EXPECT_EQ(hud.Clicks, 0);
  Frames(1);
  EXPECT_EQ(hud.Clicks, 1);
  EXPECT_EQ(clickedInFrame, 3);
  Frames(10);
  EXPECT_EQ(hud.Log, (std::vector<std::string>{"down", "begin", "drag", "drag", "drag", "drag", "end"}));
  // The swipe presses in frame 5 and moves 600 / 4 = 150 pixels a frame in frames 6 to 9. The
  // first move already starts the drag, so "begin" and "drag" share frame 6, and the release puts
  // "end" in frame 9 with the last "drag". The click on the button in frame 3 adds nothing to this
  // log.
  EXPECT_EQ(hud.Frames, (std::vector<long>{5, 6, 6, 7, 8, 9, 9}));
  EXPECT_EQ(hud.Data.back().PressPosition, Vec2(100, 1500));
  EXPECT_EQ(hud.Data.back().Position, Vec2(700, 1500));
  std::string error;
  EXPECT_FALSE(replay->Failed(error)) << error;
}

// Counts, in its frame tick, the clicks its sibling log had seen by then.
class ClickWitness : public Component {
 public:
  // One entry for each tick, in order. The PointerLog must be on the same object as this
  // component, since the tick looks it up there.
  std::vector<int> ClicksAtTick;
  void FrameTick() override { ClicksAtTick.push_back(Object().GetComponent<PointerLog>()->Clicks); }
};

TEST_F(ReplayTest, EventsOfAFrameArriveBeforeItsFrameTick) {
  Load(ReplayScene());
  auto* witness = Object("Hud").AddComponent<ClickWitness>();
  auto replay = MustParse(R"({"events": [{"frame": 2, "click": "Play"}]})");
  Engine().AddInputSource(replay.get());
  Frames(3);
  // The witness was added after the scene's first frames could start it; it ticks from frame 1.
  EXPECT_EQ(witness->ClicksAtTick, (std::vector<int>{0, 1, 1}));
}

// The replay parses although "Pause" does not exist, and the tap in frame 1 passes; the failure
// comes only in frame 2, when the click needs its target. The error names the event by its place
// in the list, 1, and the frame separately.
TEST_F(ReplayTest, AClickOnAMissingObjectFailsTheReplay) {
  Load(ReplayScene());
  auto replay = MustParse(R"({"events": [{"frame": 1, "tap": [1, 1]}, {"frame": 2, "click": "Pause"}]})");
  Engine().AddInputSource(replay.get());
  Frames(1);
  std::string error;
  EXPECT_FALSE(replay->Failed(error));
  Frames(1);
  EXPECT_TRUE(replay->Failed(error));
  EXPECT_EQ(
      error,
      "replays/Test.json: /events/1/click: no object named \"Pause\" in scene \"Scenes/Tests/Inline\" at frame 2");
}

// A click aims at a UI element's centre: an object with no place on the canvas (a ball, a camera)
// fails the replay instead of tapping wherever its transform happens to map.
TEST_F(ReplayTest, AClickOnAnObjectThatIsNoUiFailsTheReplay) {
  // The ball is a plain object beside the canvas with a position in the world, so the name is
  // found and the failure is about its kind, not a missing object.
  json scene = ReplayScene();
  scene["objects"].push_back({{"name", "Ball"}, {"position", {1, 2, 0}}});
  Load(scene);
  auto replay = MustParse(R"({"events": [{"frame": 1, "click": "Ball"}]})");
  Engine().AddInputSource(replay.get());
  Frames(1);
  std::string error;
  EXPECT_TRUE(replay->Failed(error));
  EXPECT_EQ(error,
            "replays/Test.json: /events/0/click: \"Ball\" in scene \"Scenes/Tests/Inline\" is no UI element (no "
            "RectTransform) at frame 1");
}

// The whole binary's run: a bad replay or a missing object ends it with status 2, and a good one
// clicks the button (the trace shows it).
class ReplayRunTest : public ProcessFixture {
 protected:
  // Lays out the assets folder the runner is pointed at: the scene name "Scenes/Tests/Replay" is
  // read from scenes/Tests/Replay.json below it. The prefabs folder stays empty, as the scene uses
  // none.
  ReplayRunTest() {
    fs::create_directories(_folder / "assets/scenes/Tests");
    fs::create_directories(_folder / "assets/prefabs");
    std::ofstream(_folder / "assets/scenes/Tests/Replay.json") << ReplayScene().dump(2);
  }

  int Run(const std::string& replayText) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // runner opens it. A second run in one test replaces the first one's replay.
    std::ofstream(_folder / "replay.json") << replayText;
    // The paths are held in named strings because argv keeps only pointers into them, which must
    // stay valid until the runner returns.
    std::string assets = (_folder / "assets").string();
    std::string prefs = (_folder / "prefs").string();
    std::string replay = (_folder / "replay.json").string();
    std::string trace = (_folder / "trace.jsonl").string();
    // Six frames are enough to pass the latest event used below, in frame 4, and the fixed frame
    // time keeps the run independent of the machine's speed.
    const char* argv[] = {"quillmere", "--headless",   "--frames", "6",           "--dt",    "0.0166667",
                          "--assets",  assets.c_str(), "--prefs",  prefs.c_str(), "--scene", "Scenes/Tests/Replay",
                          "--replay",  replay.c_str(), "--trace",  trace.c_str()};
    GameDescription game;
    // The scene file names PointerLog, a component of the tests, so the runner's registry has to
    // be told of it.
    game.RegisterComponents = [](ComponentRegistry& registry) { registry.Register<PointerLog>(); };
    int status = RunFromCommandLine(static_cast<int>(std::size(argv)), argv, game);
    // The run leaves process-wide values set, as a real run does at its end.
    engine::ProcessState::Reset();
    return status;
  }
  // Reads the trace at the path Run passes to the runner, so it is called straight after the run
  // it is about.
  std::vector<json> Traced(const std::string& event) { return TraceLinesInFile(_folder / "trace.jsonl", event); }

  // Holds the assets, replay, preferences and trace of the runs, which keeps them apart from the
  // user's own files.
  TempFolder _folder{"replay"};
};

TEST_F(ReplayRunTest, TheRunnerPlaysAReplayAndStopsWithStatusTwoOnABadOne) {
  EXPECT_EQ(Run(R"({"events": [{"frame": 2, "click": "Play"}, {"frame": 4, "click": "Play"}]})"), 0);
  auto clicks = Traced("click");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0]["object"], "Play");
  EXPECT_EQ(clicks[0]["frame"], 2);
  EXPECT_EQ(clicks[1]["frame"], 4);

  // Two failures at different times end with the same status: the missing object is found in frame
  // 3 of a run already under way, the negative frame count when the replay is parsed.
  EXPECT_EQ(Run(R"({"events": [{"frame": 3, "click": "Nowhere"}]})"), 2);
  EXPECT_EQ(Run(R"({"events": [{"frame": 3, "swipe": {"from": [0, 0], "to": [1, 1], "frames": -1}}]})"), 2);
}

}  // namespace
