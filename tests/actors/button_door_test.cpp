// Buttons and doors: balls pressing buttons through the real loop, and the doors' angles.

#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"

#include "actors/button_behaviour.h"
#include "actors/door_behaviour.h"
#include "platform/render/mesh_renderer.h"

#include <nlohmann/json.hpp>

#include <cmath>

using engine::Vec3;
using nlohmann::json;

namespace {

// Builds small scenes from a floor, a button and doors, lets physics drop a ball onto the button,
// and reads back the pads, the hit event and the door angles. The tests keep one order: load, run
// one frame, take references and subscribe, then step. In the button scenes the doors hang at y 8,
// clear of the falling balls, and the button finds them by the names in its Doors list. The door
// tests call Open and Reset directly, with no button.
json Floor() {
  return {{"name", "cube_frame_floor"},
          {"position", {0, -0.5, 0}},
          {"scale", {12, 1, 1}},
          {"components", {{"BoxCollider", json::object()}}}};
}
// The sign of angleVelocity picks the way the door turns, its size the degrees a second.
json DoorAt(const char* name, Vec3 at, float angleVelocity) {
  return {{"name", name},
          {"prefab", "Door"},
          {"position", {at.x, at.y, at.z}},
          {"components", {{"DoorBehaviour", {{"AngleVelocity", angleVelocity}}}}}};
}

// Reads the leaf's body, not the door object. Angles come back from 0 up to 360, so a door turned
// by -90 degrees reads 270. The door must have a door_leaf with a RigidBody, as neither lookup is
// checked.
float DoorAngle(engine::SceneObject& door) {
  return engine::Euler::FromQuat(door.FindChild("door_leaf")->GetComponent<engine::RigidBody>()->Rotation()).z;
}
// A quaternion and its negative are the same rotation, hence the absolute value of the dot
// product. The tolerance lets through rotations up to about half a degree apart.
bool SameRotation(engine::Quat a, engine::Quat b) { return std::fabs(std::fabs(glm::dot(a, b)) - 1.0f) < 1e-5f; }

struct PressCase {
  const char* name;
  const char* ballPrefab;
  const char* ballName;
  bool hidden;  // the ball's renderer is off (in a portal, or restarting)
  bool withDoors;
  bool presses;
};
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class ButtonPress : public LevelFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonPress, AVisibleBallOnTheRedPadTurnsItGreenAndOpensEveryDoorOnce) {
  const PressCase& c = GetParam();
  // Without doors in the list both doors still stand in the scene, which shows that an unlisted
  // door stays shut.
  json doors = c.withDoors ? json{"Door1", "Door2"} : json::array();
  Load({{"objects",
         {Floor(),
          {{"name", "Button"},
           {"prefab", "Button"},
           {"position", {0, 0.2, 0}},
           {"components", {{"ButtonBehaviour", {{"Doors", doors}}}}}},
          DoorAt("Door1", {-3, 8, 0}, 120),
          DoorAt("Door2", {3, 8, 0}, -120),
          {{"name", c.ballName}, {"prefab", c.ballPrefab}, {"position", {0, 3, 0}}}}}});
  Frames(1);
  auto& button = Get<ButtonBehaviour>("Button");
  int hits = 0;
  button.ButtonHit.Subscribe([&](engine::Component* sender, const engine::EventArgs&) {
    EXPECT_EQ(sender, &button);
    ++hits;
  });
  // Hidden after the load but before the fall, so the ball is already invisible when it touches
  // the pad.
  if (c.hidden) Get<engine::MeshRenderer>(c.ballName).Visible = false;
  // A fall of under 3 units takes less than 0.8 s, and 90 degrees at 120 a second take 0.75 s, so
  // the doors have finished turning by then.
  Steps(100);  // falls onto the pad and rests there: 2 s

  // The ball stays on the pad after landing, so a count of 1 also shows that resting there does
  // not raise the event again.
  EXPECT_EQ(hits, c.presses ? 1 : 0);
  EXPECT_EQ(button.IsOff(), !c.presses);
  EXPECT_EQ(Object("Button/RedPad").ActiveSelf(), !c.presses);
  EXPECT_EQ(Object("Button/GreenPad").ActiveSelf(), c.presses);
  bool opened = c.presses && c.withDoors;
  EXPECT_NEAR(DoorAngle(Object("Door1")), opened ? 90.0f : 0.0f, 1e-3f);
  EXPECT_NEAR(DoorAngle(Object("Door2")), opened ? 270.0f : 0.0f, 1e-3f);

  // No step runs between this call and the checks, so Reset itself must put back the pads and the
  // door angles.
  button.Reset();
  EXPECT_TRUE(button.IsOff());
  EXPECT_TRUE(Object("Button/RedPad").ActiveSelf());
  EXPECT_FALSE(Object("Button/GreenPad").ActiveSelf());
  EXPECT_NEAR(DoorAngle(Object("Door1")), 0.0f, 1e-3f) << "shut at once";
}

INSTANTIATE_TEST_SUITE_P(Actors, ButtonPress,
                         ::testing::Values(PressCase{"MainBall", "Ball", "Ball", false, true, true},
                                           PressCase{"HelperBall", "HelperBall", "HelperBall", false, true, true},
                                           PressCase{"HiddenBall", "Ball", "Ball", true, true, false},
                                           PressCase{"NoDoors", "Ball", "Ball", false, false, true},
                                           PressCase{"NotABall", "Wall", "wall_block", false, true, false}),
                         CaseName{});

// The helper ball starts 3 units above the main one, so it comes down after the press.
TEST_F(LevelFixture, APressedButtonIgnoresTheNextBall) {
  Load({{"objects",
         {Floor(),
          {{"name", "Button"},
           {"prefab", "Button"},
           {"position", {0, 0.2, 0}},
           {"components", {{"ButtonBehaviour", {{"Doors", {"Door1"}}}}}}},
          DoorAt("Door1", {-3, 8, 0}, 120),
          {{"name", "Ball"}, {"prefab", "Ball"}, {"position", {0, 3, 0}}},
          {{"name", "HelperBall"}, {"prefab", "HelperBall"}, {"position", {0, 6, 0}}}}}});
  Frames(1);
  int hits = 0;
  Get<ButtonBehaviour>("Button").ButtonHit.Subscribe([&](engine::Component*, const engine::EventArgs&) { ++hits; });
  Steps(150);
  EXPECT_EQ(hits, 1);
}

struct DoorCase {
  const char* name;
  float angleVelocity;
  float openAngle;  // z after 1.5 s
  bool stillOpening;
};
void PrintTo(const DoorCase& c, std::ostream* os) { *os << c.name; }
class DoorOpening : public LevelFixture, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(DoorOpening, TurnsNinetyDegreesTheWayItsSpeedSaysAndLandsExactlyOnItsEndAngle) {
  const DoorCase& c = GetParam();
  Load({{"objects", {DoorAt("Door", {0, 8, 0}, c.angleVelocity)}}});
  Frames(1);
  auto& door = Get<DoorBehaviour>("Door");
  door.Open();
  // 75 steps are 1.5 s. At 120 degrees a second that would be 180, so the door must stop itself at
  // 90; at 30 it has reached 45 and is still opening, and at 0 it never arrives.
  Steps(75);
  EXPECT_NEAR(DoorAngle(Object("Door")), c.openAngle, 1e-3f);
  EXPECT_EQ(door.IsOpening(), c.stillOpening);
  if (!c.stillOpening) {
    // The light: the door flipped about x, rolled the other way.
    auto light = Get<engine::RigidBody>("Door/DoorLight").Rotation();
    EXPECT_TRUE(SameRotation(light, engine::Euler::ToQuat({180, 0, -door.EndAngle()})));
  }
}

INSTANTIATE_TEST_SUITE_P(Actors, DoorOpening,
                         ::testing::Values(DoorCase{"Positive", 120, 90, false}, DoorCase{"Negative", -120, 270, false},
                                           DoorCase{"Slow", 30, 45, true}, DoorCase{"Zero", 0, 0, true}),
                         CaseName{});

TEST_F(LevelFixture, ADoorResetWhileOpeningShutsAtOnceAndOpensFullyNextTime) {
  Load({{"objects", {DoorAt("Door", {0, 8, 0}, 120)}}});
  Frames(1);
  auto& door = Get<DoorBehaviour>("Door");
  door.Open();
  // 0.4 s at 120 degrees a second is 48 degrees. The tolerance of 2.5 allows for one step more or
  // less, which is 2.4 degrees.
  Steps(20);
  EXPECT_NEAR(DoorAngle(Object("Door")), 48.0f, 2.5f) << "halfway";
  door.Reset();
  EXPECT_FALSE(door.IsOpening());
  EXPECT_EQ(door.DeltaAngle(), 0.0f);
  EXPECT_NEAR(DoorAngle(Object("Door")), 0.0f, 1e-3f);
  EXPECT_TRUE(SameRotation(Get<engine::RigidBody>("Door/DoorLight").Rotation(), engine::Quat(1, 0, 0, 0)));
  // A door still opening would turn 24 degrees in these 10 steps.
  Steps(10);
  EXPECT_NEAR(DoorAngle(Object("Door")), 0.0f, 1e-3f) << "stays shut";
  door.Open();
  // 1.2 s, where a full opening from 0 needs 0.75 s. Ending at 90 shows that nothing of the
  // interrupted turn was carried over.
  Steps(60);
  EXPECT_NEAR(DoorAngle(Object("Door")), 90.0f, 1e-3f);
}

}  // namespace
