// The goal, death and tutorial sensors with balls falling into them through the real loop.

#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"

#include "actors/goal_behaviour.h"
#include "actors/goal_box_sensor_behaviour.h"
#include "actors/gravity_tap_tutorial_sensor_behaviour.h"

#include <nlohmann/json.hpp>

namespace {

// A ball of the given prefab and name dropped onto a sensor object built from `sensor`.
nlohmann::json DropScene(const char* ballPrefab, const char* ballName, nlohmann::json sensor) {
  // The sensor was passed by value, so the caller's object keeps its own fields. The ball starts 3
  // units above this position, and the floor below stops it once it has gone through a trigger.
  sensor["position"] = {0, 1, 0};
  return {{"objects",
           {{{"name", "cube_frame_floor"},
             {"position", {0, -2, 0}},
             {"scale", {20, 1, 2}},
             {"components", {{"BoxCollider", nlohmann::json::object()}}}},
            sensor,
            {{"name", ballName}, {"prefab", ballPrefab}, {"position", {0, 4, 0}}}}}};
}

// The ball's prefab and name vary together with the collider kind, because a sensor may depend on
// who touches it as well as on whether the contact is solid or a trigger overlap.
struct SensorCase {
  const char* name;
  const char* ballPrefab;
  const char* ballName;
  bool trigger;  // the sensor object's collider is a trigger volume
  const char* component;
  bool fires;
};
void PrintTo(const SensorCase& c, std::ostream* os) { *os << c.name; }

class Sensors : public LevelFixture, public ::testing::WithParamInterface<SensorCase> {};

// One counter serves all three events. Since a row puts a single sensor component on the object,
// the lookups that find nothing are skipped and the count belongs to the component under test.
TEST_P(Sensors, FireOnlyForTheMainBallOnTheirKindOfContact) {
  const SensorCase& k = GetParam();
  nlohmann::json sensor = {
      {"name", "Sensor"},
      {"scale", {3, 1, 2}},
      {"components", {{"BoxCollider", {{"IsTrigger", k.trigger}}}, {k.component, nlohmann::json::object()}}}};
  Load(DropScene(k.ballPrefab, k.ballName, sensor));
  int fired = 0;
  auto count = [&](engine::Component*, const engine::EventArgs&) { ++fired; };
  BallBehaviour& ball = Get<BallBehaviour>(k.ballName);
  ball.BallDied.Subscribe(count);
  if (auto* goal = Object("Sensor").GetComponent<GoalBoxSensorBehaviour>()) goal->SensorHit.Subscribe(count);
  if (auto* tap = Object("Sensor").GetComponent<GravityTapTutorialSensorBehaviour>()) tap->SensorHit.Subscribe(count);
  Steps(100);
  // Only whether it fired is compared, not how often, since a ball that rests on or bounces off a
  // solid sensor may touch it more than once.
  EXPECT_EQ(fired > 0, k.fires);
}

// The death zone answers only to solid contact, the tap sensor only to a trigger, and the goal
// sensor to both. Every component also has a helper ball row with the collider kind that does fire
// for the main ball, so the ball alone makes the difference there.
INSTANTIATE_TEST_SUITE_P(
    Actors, Sensors,
    ::testing::Values(
        SensorCase{"DeathZoneKillsTheBall", "Ball", "Ball", false, "DieSensorBehaviour", true},
        SensorCase{"DeathZoneIgnoresHelperBalls", "HelperBall", "HelperBall", false, "DieSensorBehaviour", false},
        SensorCase{"TriggerDeathZoneKillsNothing", "Ball", "Ball", true, "DieSensorBehaviour", false},
        SensorCase{"GoalSensorAsTrigger", "Ball", "Ball", true, "GoalBoxSensorBehaviour", true},
        SensorCase{"GoalSensorAsSolid", "Ball", "Ball", false, "GoalBoxSensorBehaviour", true},
        SensorCase{"GoalSensorIgnoresHelperBalls", "HelperBall", "HelperBall", true, "GoalBoxSensorBehaviour", false},
        SensorCase{"TapSensorFiresOnEntry", "Ball", "Ball", true, "GravityTapTutorialSensorBehaviour", true},
        SensorCase{"SolidTapSensorNeverFires", "Ball", "Ball", false, "GravityTapTutorialSensorBehaviour", false},
        SensorCase{"TapSensorIgnoresHelperBalls", "HelperBall", "HelperBall", true, "GravityTapTutorialSensorBehaviour",
                   false}),
    CaseName{});

class GoalTest : public LevelFixture {};

TEST_F(GoalTest, EveryEntryRaisesGoalHitAndPlaysTheParticles) {
  Load({{"objects",
         {{{"name", "Goal"}, {"prefab", "GoalBox"}},
          {{"name", "Ball"}, {"prefab", "Ball"}, {"position", {-3, 0, 0}}}}}});
  // With no gravity the ball moves only when the test places it, so the number of entries is
  // exact.
  engine::PhysicsWorld::SetGravity({0, 0, 0});
  int hits = 0;
  Steps(1);
  Get<GoalBehaviour>("Goal").GoalHit.Subscribe([&](engine::Component*, const engine::EventArgs&) { ++hits; });
  // Going back to x = -3 for two steps ends the previous overlap; otherwise the second placement
  // would be the same contact continued and not a new entry. The two steps spent inside must still
  // count as one hit.
  for (int entry = 0; entry < 2; ++entry) {
    BallBody().SetPosition({-3, 0, 0});
    Steps(2);
    BallBody().SetPosition({0, 0, 0});
    Steps(2);
  }
  EXPECT_EQ(hits, 2);
  EXPECT_EQ(CountTrace("goal"), 2);
  bool logged = false;
  // The default text keeps a log line without that field from throwing.
  for (auto& line : TraceLines("log")) logged |= line.value("text", "") == "sensor hit!!";
  EXPECT_TRUE(logged);
}

TEST_F(GoalTest, HideFlagsChooseTheFramePieces) {
  struct Case {
    bool hideTop, hideBottom;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  // The scene is loaded afresh for each pair of flags, and one frame lets the goal apply them. All
  // four pairs are tried, so a flag that also switched the other piece would show.
  for (const Case& k : cases) {
    Load({{"objects",
           {{{"name", "Goal"},
             {"prefab", "GoalBox"},
             {"components", {{"GoalBehaviour", {{"HideFrameTop", k.hideTop}, {"HideFrameBottom", k.hideBottom}}}}}}}}});
    Frames(1);
    EXPECT_EQ(Object("goal_frame_top").ActiveSelf(), !k.hideTop);
    EXPECT_EQ(Object("goal_frame_bottom").ActiveSelf(), !k.hideBottom);
  }
}

}  // namespace
