/*
 * Checks that simulated time advances by exact ticks and that a span splits into clock components.
 */
#include "platform/system/clock.h"

#include <gtest/gtest.h>

using engine::Clock;
using engine::TimeSpan;

TEST(Clock, SimulatedClockAdvancesExactly) {
  Clock::UseSimulatedTime();
  auto start = Clock::Now();
  Clock::Advance(TimeSpan::FromMilliseconds(16.5));
  // A millisecond has 10,000 ticks, so 16.5 ms is 165,000.
  EXPECT_EQ((Clock::Now() - start).Ticks, 165'000);
  // The clock is shared by the whole process, so later tests need real time back.
  Clock::UseRealTime();
}

TEST(Clock, SpanComponentsDropWholeHours) {
  TimeSpan span = TimeSpan::FromSeconds(3600 + 2 * 60 + 3);
  EXPECT_EQ(span.Hours(), 1);
  EXPECT_EQ(span.Minutes(), 2);
  EXPECT_EQ(span.Seconds(), 3);
  EXPECT_EQ(span.Milliseconds(), 0);
}
