// The level's vibrations through the real loop: one pulse when an attempt ends at the goal or in a
// death zone, none with the vibration setting off. Headless, a pulse is its trace line.

#include "core/scene_names.h"
#include "tests/support/level_fixture.h"
#include "tests/support/scene_document.h"

#include "core/app_settings.h"
#include "level/haptic_cues.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

class LevelHaptics : public LevelFixture {
 protected:
  // A replay from the assets folder, its frames counted from `start` (the engine's frame count).
  void UseReplayFrom(const std::string& relativePath, long start) {
    std::ifstream in(std::filesystem::path(QUILLMERE_DEFAULT_ASSETS) / relativePath);
    json events = json::parse(in)["events"];
    for (auto& event : events) event["frame"] = event["frame"].get<long>() + start;
    UseReplayText(json{{"events", events}}.dump());
  }
  std::vector<int> Pulses() {
    std::vector<int> pulses;
    for (const auto& line : TraceLines("haptic")) pulses.push_back(line["ms"].get<int>());
    return pulses;
  }
};

TEST_F(LevelHaptics, AnAttemptEndsWithOnePulseWhileVibrationIsOn) {
  struct Case {
    const char* what;
    bool goal;  // the goal of Level 3, or a death on the cube's right side
    bool vibration;
    std::vector<int> pulses;
  };
  for (const Case& c : {
           Case{"goal", true, true, {HapticCues::GoalMilliseconds}},
           Case{"goal, vibration off", true, false, {}},
           Case{"death", false, true, {HapticCues::DeathMilliseconds}},
           Case{"death, vibration off", false, false, {}},
       }) {
    SCOPED_TRACE(c.what);
    AppSettings::SetHaptics(c.vibration);
    // As the replays were recorded: the level's reference with the first-drag factor spent, the
    // test scene's as the first drag of a run. Gravity down, as a run starts.
    Game::GlobalIsFirstDrag = !c.goal;
    engine::Vec3 gravity = engine::PhysicsWorld::Gravity();
    if (gravity.y > 0) engine::PhysicsWorld::SetGravity({gravity.x, -gravity.y, gravity.z});
    engine::Trace::ClearCaptured();
    long start = Engine().FrameCount();
    if (c.goal) {
      LoadNamed(SceneNames::Level(3));
      UseReplayFrom("replays/Level3.json", start);
    } else {
      // A death zone just under the right side's top exit: the ball dies as it arrives there.
      json scene = SceneDocument("Scenes/Tests/PortalCrossSide").Json();
      scene["objects"].push_back(
          {{"name", "DeathZone"}, {"prefab", "DeathZone"}, {"position", {6, 4.3, 4}}, {"scale", {1, 0.5, 1.5}}});
      Load(scene, "Scenes/Tests/PortalCrossSide");
      UseReplayFrom("replays/Tests/PortalCrossSide.json", start);
    }
    // Long enough for the goal to report the ball more than once, and for the restart after the
    // death.
    Frames(900);
    ASSERT_GT(CountTrace(c.goal ? "goal" : "ball-died"), 0);
    EXPECT_EQ(Pulses(), c.pulses);
  }
}

}  // namespace
