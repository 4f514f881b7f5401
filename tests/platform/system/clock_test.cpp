/*
 * Checks that simulated time moves by exactly what it is told, and how a span splits into parts.
 */
#include "platform/system/clock.h"

#include "tests/support/process_fixture.h"

using engine::Clock;
using engine::TimeSpan;

namespace {

class ClockTest : public ProcessFixture {};

TEST_F(ClockTest, SimulatedClockAdvancesExactly) {
  Clock::UseSimulatedTime();
  auto start = Clock::Now();
  Clock::Advance(TimeSpan::FromMilliseconds(16.5));
  // A tick is 100 ns, so 16.5 ms are 165,000 ticks.
  EXPECT_EQ((Clock::Now() - start).Ticks, 165'000);
}

TEST(TimeSpan, ComponentsDropWholeHours) {
  TimeSpan span = TimeSpan::FromSeconds(3600 + 2 * 60 + 3);
  EXPECT_EQ(span.Hours(), 1);
  EXPECT_EQ(span.Minutes(), 2);
  EXPECT_EQ(span.Seconds(), 3);
  EXPECT_EQ(span.Milliseconds(), 0);
}

}  // namespace
