// Recording a window's input as a replay: taps, swipes with the drag's measured time, slow drags
// kept raw, the back key; and the recording reads back as the same input.
#include "platform/replay/replay_recorder.h"
#include "platform/engine/engine.h"
#include "platform/replay/replay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using engine::Input;
using engine::PointerInput;
using Kind = PointerInput::Kind;
using nlohmann::json;

struct Step {
  long frame;
  Kind kind;
  float x, y;
};

// Plays the steps through a recorder frame by frame, from 1 to the last step or the back key, and
// returns its JSON parsed. Steps must be in frame order: the loop waits at the first one not yet
// due, so a step with an earlier frame than the one before it would hold back itself and all after
// it. The default backFrame of 0 matches no frame, so no key is pressed.
json Record(const std::vector<Step>& steps, long backFrame = 0) {
  engine::ReplayRecorder recorder;
  long last = steps.empty() ? backFrame : std::max(steps.back().frame, backFrame);
  size_t next = 0;
  for (long frame = 1; frame <= last; ++frame) {
    Input input;
    input.BeginFrame();
    while (next < steps.size() && steps[next].frame == frame) {
      input.QueuePointer({steps[next].kind, {steps[next].x, steps[next].y}});
      ++next;
    }
    if (frame == backFrame) input.PressBack();
    // Every frame goes to the recorder, those without input too, and only once its pointer events
    // and back key are in the input.
    recorder.Deliver(frame, input);
  }
  return json::parse(recorder.ToJson());
}

TEST(ReplayRecorder, APressWithinTheDragThresholdIsATapAtItsFrame) {
  json replay = Record({{12, Kind::Down, 500, 900}, {13, Kind::Move, 504, 903}, {15, Kind::Up, 504, 903}});
  ASSERT_EQ(replay["events"].size(), 1u);
  // The tap takes the press's frame and place, 12 at (500, 900), not the release's; the pointer
  // strayed only 5 pixels, 4 across and 3 down.
  EXPECT_EQ(replay["events"][0], json::parse(R"({"frame": 12, "tap": [500.0, 900.0]})"));
}

TEST(ReplayRecorder, ADragIsASwipeThatLastsAsLongAsTheDrag) {
  // Down at 20, past the threshold at 22, up at 26: the drag is timed over 4 frames, which a
  // swipe of 5 frames reproduces (down at 21, first move at 22, last at 26).
  json replay = Record({{20, Kind::Down, 300, 700},
                        {21, Kind::Move, 305, 700},
                        {22, Kind::Move, 360, 700},
                        {24, Kind::Move, 500, 710},
                        {26, Kind::Move, 700, 720},
                        {26, Kind::Up, 700, 720}});
  ASSERT_EQ(replay["events"].size(), 1u);
  // Only the ends of the path are kept: the move through (500, 710) at frame 24 does not appear.
  EXPECT_EQ(replay["events"][0],
            json::parse(R"({"frame": 21, "swipe": {"from": [300.0, 700.0], "to": [700.0, 720.0], "frames": 5}})"));
}

TEST(ReplayRecorder, ADragTooSlowForASwipeStaysRawAndTheBackKeyIsKept) {
  json replay = Record({{5, Kind::Down, 100, 100}, {6, Kind::Move, 112, 100}, {40, Kind::Up, 130, 100}}, 50);
  // Three raw pointer events and the key: the press lasts 35 frames, from 5 to 40, and each event
  // keeps its own frame and place.
  ASSERT_EQ(replay["events"].size(), 4u);
  EXPECT_EQ(replay["events"][0], json::parse(R"({"frame": 5, "down": [100.0, 100.0]})"));
  EXPECT_EQ(replay["events"][1], json::parse(R"({"frame": 6, "move": [112.0, 100.0]})"));
  EXPECT_EQ(replay["events"][2], json::parse(R"({"frame": 40, "up": [130.0, 100.0]})"));
  EXPECT_EQ(replay["events"][3], json::parse(R"({"frame": 50, "key": "back"})"));
}

TEST(ReplayRecorder, ARecordingReadsBackAsAReplay) {
  engine::EngineSettings settings;
  settings.SimulatedFrameSeconds = 1.0 / 60.0;
  engine::Engine engine(settings);
  json replay = Record({{3, Kind::Down, 10, 10},
                        {3, Kind::Up, 10, 10},
                        {9, Kind::Down, 300, 700},
                        {10, Kind::Move, 400, 700},
                        {11, Kind::Move, 500, 700},
                        {11, Kind::Up, 500, 700}});
  std::string error;
  auto source = engine::ReplayInputSource::Parse(replay.dump(), "recorded", engine, error);
  ASSERT_TRUE(source) << error;
  Input input;
  input.BeginFrame();
  source->Deliver(3, input);
  // The tap comes back as a press and a release within the one frame.
  ASSERT_EQ(input.PointerEvents().size(), 2u);
  EXPECT_EQ(input.PointerEvents()[0].Type, Kind::Down);
  // The drag's release at frame 11 is the recording's last input.
  EXPECT_EQ(source->LastFrame(), 11);
}

}  // namespace
