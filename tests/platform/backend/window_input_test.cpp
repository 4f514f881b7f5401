/*
 * Checks how mouse, touch and back-key events of a window turn into the engine's input. Each test
 * feeds a WindowInput by hand, with the canvas metrics of some window size where positions matter,
 * and reads the outcome from the Input passed along. What a call does depends on the calls before
 * it, such as a button already held or a finger already followed, so the order of the calls is
 * part of each sequence test.
 */
#include "platform/backend/window_input.h"

#include <gtest/gtest.h>

namespace {

using engine::CanvasMetrics;
using engine::Input;
using engine::PointerInput;
using engine::Vec2;
using engine::WindowInput;
using Kind = PointerInput::Kind;

struct MappingCase {
  const char* name;
  Vec2 window;     // window points
  Vec2 pressedAt;  // window points, origin top left
  Vec2 expected;   // canvas pixels, origin bottom left
};

// The canvas fits 1080 x 1920 into the window: a portrait window scales it uniformly, a wider one
// grows the canvas sideways.
TEST(WindowInputMapping, MousePositionsLandInCanvasPixelsAtEveryWindowSize) {
  // A canvas position is the window point divided by the scale, with y flipped. At 540 x 960 the
  // scale is 0.5, so the centre (270, 480) gives x = 540 and y = 1920 - 960 = 960. At 960 x 540
  // the height decides: 540 / 1920 = 0.28125, and the right edge is 960 / 0.28125 = 3413.333.
  const MappingCase cases[] = {
      {"540x960, top left", {540, 960}, {0, 0}, {0, 1920}},
      {"540x960, centre", {540, 960}, {270, 480}, {540, 960}},
      {"540x960, bottom right", {540, 960}, {540, 960}, {1080, 0}},
      {"1080x2400 tall phone, bottom", {1080, 2400}, {540, 2400}, {540, 0}},
      {"960x540 landscape, centre", {960, 540}, {480, 270}, {1706.667f, 960}},  // canvas 3413 x 1920
      {"960x540 landscape, right edge", {960, 540}, {960, 0}, {3413.333f, 1920}},
  };
  for (const auto& c : cases) {
    // New for each case: a button still held from the case before would turn this press into a
    // repeat, which gives no event.
    WindowInput window;
    Input input;
    auto metrics = CanvasMetrics::ForWindow(c.window);
    window.MouseButton(true, false, c.pressedAt, metrics, input);
    ASSERT_EQ(input.PointerEvents().size(), 1u) << c.name;
    EXPECT_NEAR(input.PointerEvents()[0].Position.x, c.expected.x, 1e-2f) << c.name;
    EXPECT_NEAR(input.PointerEvents()[0].Position.y, c.expected.y, 1e-3f) << c.name;
  }
}

TEST(WindowInputMouse, ActsAsAFingerWithMovesOnlyWhileHeld) {
  WindowInput window;
  Input input;
  auto metrics = CanvasMetrics::ForWindow({540, 960});
  window.MouseMotion(false, {10, 10}, metrics, input);  // hovering: nothing
  window.MouseButton(true, false, {100, 100}, metrics, input);
  window.MouseButton(true, false, {100, 100}, metrics, input);  // a repeated down is not a second press
  window.MouseMotion(false, {120, 100}, metrics, input);
  window.MouseButton(false, false, {130, 100}, metrics, input);
  window.MouseMotion(false, {140, 100}, metrics, input);
  // Six calls, three events: the first down, the move while held, and the up.
  const auto& events = input.PointerEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Type, Kind::Down);
  EXPECT_EQ(events[1].Type, Kind::Move);
  // 120 window points / 0.5 = 240 canvas pixels.
  EXPECT_NEAR(events[1].Position.x, 240.0f, 1e-3f);
  EXPECT_EQ(events[2].Type, Kind::Up);
}

TEST(WindowInputTouch, MouseEventsMadeFromTouchesAreDropped) {
  WindowInput window;
  Input input;
  auto metrics = CanvasMetrics::ForWindow({540, 960});
  // Finger positions are fractions of the window: 0.5 * 540 = 270 points, which is canvas x 540,
  // and 0.6 gives 324 points and 648.
  window.Finger(WindowInput::Phase::Down, false, 7, {0.5f, 0.5f}, metrics, input);
  window.MouseButton(true, true, {270, 480}, metrics, input);  // SDL's copy of the touch
  window.MouseMotion(true, {280, 480}, metrics, input);
  window.Finger(WindowInput::Phase::Move, false, 7, {0.6f, 0.5f}, metrics, input);
  window.Finger(WindowInput::Phase::Up, false, 7, {0.6f, 0.5f}, metrics, input);
  window.MouseButton(false, true, {280, 480}, metrics, input);
  const auto& events = input.PointerEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Type, Kind::Down);
  EXPECT_NEAR(events[0].Position.x, 540.0f, 1e-3f);
  EXPECT_NEAR(events[0].Position.y, 960.0f, 1e-3f);
  EXPECT_EQ(events[1].Type, Kind::Move);
  EXPECT_NEAR(events[1].Position.x, 648.0f, 1e-3f);
  EXPECT_EQ(events[2].Type, Kind::Up);
}

TEST(WindowInputTouch, OnlyTheFirstFingerIsFollowedAndTouchesMadeFromTheMouseAreDropped) {
  WindowInput window;
  Input input;
  auto metrics = CanvasMetrics::ForWindow({540, 960});
  // A dropped touch must not take the place of the followed finger, or finger 2 below would be
  // ignored.
  window.Finger(WindowInput::Phase::Down, true, 1, {0.1f, 0.1f}, metrics, input);  // the mouse, as a touch
  window.Finger(WindowInput::Phase::Down, false, 2, {0.2f, 0.2f}, metrics, input);
  window.Finger(WindowInput::Phase::Down, false, 3, {0.8f, 0.8f}, metrics, input);
  window.Finger(WindowInput::Phase::Move, false, 3, {0.7f, 0.8f}, metrics, input);
  window.Finger(WindowInput::Phase::Up, false, 3, {0.7f, 0.8f}, metrics, input);
  window.Finger(WindowInput::Phase::Up, false, 2, {0.2f, 0.2f}, metrics, input);
  window.Finger(WindowInput::Phase::Down, false, 3, {0.5f, 0.5f}, metrics, input);  // free again
  const auto& events = input.PointerEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Type, Kind::Down);
  EXPECT_EQ(events[1].Type, Kind::Up);
  EXPECT_EQ(events[2].Type, Kind::Down);
  // Tells the new press from finger 3's ignored one: y 0.5 lands at 960, while 0.8 would give 1920
  // * 0.2 = 384.
  EXPECT_NEAR(events[2].Position.y, 960.0f, 1e-3f);
}

TEST(WindowInputKeys, BackWentDownThisFrameAndIsHeldUntilReleased) {
  WindowInput window;
  Input input;
  input.BeginFrame();
  window.BackKey(true, input);
  window.BackKey(true, input);  // key repeat
  EXPECT_TRUE(input.BackKeyDown());
  EXPECT_TRUE(input.BackKeyHeld());
  // A new frame ends "went down" but not "held", and the repeat that follows must not bring "went
  // down" back.
  input.BeginFrame();
  window.BackKey(true, input);
  EXPECT_FALSE(input.BackKeyDown()) << "held, not pressed again";
  EXPECT_TRUE(input.BackKeyHeld());
  window.BackKey(false, input);
  EXPECT_FALSE(input.BackKeyHeld());
}

}  // namespace
