#pragma once
#include "platform/system/process_state.h"

#include <gtest/gtest.h>

// The base of every test fixture: each test begins as a fresh run of the program would, whatever
// ran before it, and leaves the process that way for the next. Tests may run in any order.
class ProcessFixture : public ::testing::Test {
 protected:
  ProcessFixture() { engine::ProcessState::Reset(); }
  ~ProcessFixture() override { engine::ProcessState::Reset(); }
};
