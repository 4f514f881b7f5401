#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

// A span of local wall-clock time in ticks of 100 ns.
struct TimeSpan {
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;

  int64_t Ticks = 0;

  double TotalMilliseconds() const { return static_cast<double>(Ticks) / TicksPerMillisecond; }
  double TotalSeconds() const { return static_cast<double>(Ticks) / TicksPerSecond; }
  // Components of the span, as a clock face shows them (hours are not folded into minutes).
  int Hours() const { return static_cast<int>(Ticks / (3600 * TicksPerSecond)); }
  int Minutes() const { return static_cast<int>((Ticks / (60 * TicksPerSecond)) % 60); }
  int Seconds() const { return static_cast<int>((Ticks / TicksPerSecond) % 60); }
  int Milliseconds() const { return static_cast<int>((Ticks / TicksPerMillisecond) % 1000); }

  // To the nearest tick: cut off, a 1/60 s frame (166666.67 ticks) would lose two thirds of a tick,
  // and a swipe timed over such frames would launch a few millionths stronger than the same swipe
  // over frames of 0.0166667 s (the tools' frame), enough to change a level's outcome.
  static TimeSpan FromSeconds(double seconds) { return {std::llround(seconds * TicksPerSecond)}; }
  static TimeSpan FromMilliseconds(double ms) { return {std::llround(ms * TicksPerMillisecond)}; }
};

// A local wall-clock reading at 100 ns resolution. The zero value is "no time yet".
struct LocalTime {
  int64_t Ticks = 0;

  friend TimeSpan operator-(LocalTime a, LocalTime b) { return {a.Ticks - b.Ticks}; }
  friend LocalTime operator+(LocalTime a, TimeSpan s) { return {a.Ticks + s.Ticks}; }
  friend bool operator==(LocalTime, LocalTime) = default;
};

// The process-wide local clock. Real by default; simulated runs (--dt, tests) advance it by hand,
// so that every measured duration is exact and repeatable.
class Clock {
 public:
  static LocalTime Now();

  static void UseRealTime();
  static void UseSimulatedTime(LocalTime start = {TimeSpan::TicksPerSecond * 1'000'000});
  static bool IsSimulated();
  // Moves a simulated clock on; ignored by the real clock.
  static void Advance(TimeSpan span);

  // The clock as the frames see it: moved on by each frame's length when the engine starts the
  // frame, and constant within a frame. What the game times with it (an attempt, a drag) follows
  // from the frame lengths alone, so a run played again with the same frame lengths measures the
  // same to the tick. On a simulated clock it is Now(); on the real one it starts at the real
  // time of the first reading.
  static LocalTime FrameNow();
  // Starts a frame that took `span`: the simulated clock advances, the real one's frame reading.
  static void AdvanceFrame(TimeSpan span);
};

}  // namespace engine
