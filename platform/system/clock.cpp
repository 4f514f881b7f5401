/*
 * Keeps one process-wide time state behind two readings, one of the moment and one that holds
 * still between frame steps. While simulated, both return the same stored value; in real time the
 * first asks the system clock and the second adds up frame spans from its first reading.
 */
#include "platform/system/clock.h"

#include "platform/system/process_state.h"

#include <chrono>

namespace engine {
namespace {

struct ClockState {
  bool simulated = false;
  LocalTime simulatedNow;
  LocalTime realFrameNow;  // zero until first read or advanced
};

ClockState& State() {
  static ClockState state;
  return state;
}

[[maybe_unused]] const bool Registered = ProcessState::Register("clock", [] { State() = ClockState{}; });

}  // namespace

LocalTime Clock::Now() {
  if (State().simulated) return State().simulatedNow;
  auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  // Nanoseconds to ticks of 100 ns: 1,500 ns gives 15.
  return {std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100};
}

void Clock::UseRealTime() {
  State().simulated = false;
  State().realFrameNow = {};
}

void Clock::UseSimulatedTime(LocalTime start) {
  State().simulated = true;
  State().simulatedNow = start;
}

bool Clock::IsSimulated() { return State().simulated; }

void Clock::Advance(TimeSpan span) {
  if (State().simulated) State().simulatedNow = State().simulatedNow + span;
}

}  // namespace engine

namespace engine {

LocalTime Clock::FrameNow() {
  if (State().simulated) return State().simulatedNow;
  if (State().realFrameNow.Ticks == 0) State().realFrameNow = Now();
  return State().realFrameNow;
}

void Clock::AdvanceFrame(TimeSpan span) {
  if (State().simulated) {
    State().simulatedNow = State().simulatedNow + span;
    return;
  }
  // Going through FrameNow() seeds an unread clock first, so the span is not added to the zero
  // that means unread.
  State().realFrameNow = FrameNow() + span;
}

}  // namespace engine
