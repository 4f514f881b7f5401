#pragma once
#include "core/game.h"
#include "platform/system/clock.h"
#include "platform/system/game_services.h"
#include "platform/system/main_thread.h"
#include "platform/system/preferences.h"
#include "platform/system/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Starts every test like a fresh run: an empty in-memory preference store, no game-services
// platform, nothing queued for the main thread, the real clock, no captured trace, and the
// Game's process-wide values as at start-up. Puts them back afterwards as well.
class FreshStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    engine::Preferences::Use(&Store);
  }

  void TearDown() override { ResetProcessState(); }

  static void ResetProcessState() {
    engine::Preferences::Use(nullptr);
    engine::GameServices::Use(nullptr);
    engine::MainThread::Clear();
    engine::Clock::UseRealTime();
    engine::Trace::Capture(false);
    engine::Trace::ClearCaptured();
    Game::GlobalSelectedStage = 0;
    Game::GlobalSelectedLevel = 0;
    Game::GlobalTestMode = false;
    Game::GlobalIsFirstDrag = true;
  }

  // Captured trace lines of one event since capture began.
  static std::vector<nlohmann::json> TraceLines(const std::string& event) {
    std::vector<nlohmann::json> lines;
    for (const auto& line : engine::Trace::Lines()) {
      if (line["event"] == event) lines.push_back(line);
    }
    return lines;
  }

  engine::PreferenceStore Store;
};
