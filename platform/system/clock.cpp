#include "platform/system/clock.h"

#include "platform/system/process_state.h"

#include <chrono>

namespace engine {
namespace {

struct ClockState {
  bool simulated = false;
  LocalTime simulatedNow;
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
  return {std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100};
}

void Clock::UseRealTime() { State().simulated = false; }

void Clock::UseSimulatedTime(LocalTime start) {
  State().simulated = true;
  State().simulatedNow = start;
}

bool Clock::IsSimulated() { return State().simulated; }

void Clock::Advance(TimeSpan span) {
  if (State().simulated) State().simulatedNow = State().simulatedNow + span;
}

}  // namespace engine
