// A level whose portal, goal, button or door references are missing, misspelt or name the wrong
// kind of object, or whose mechanism values cannot work, is refused at load with its file and the
// field, where it used to load a mechanism that never worked: shipped scenes with one field
// changed at a time. A mover or a ball that would stand still without its own body is refused
// the same way when the body is taken off.
#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"
#include "tests/support/scene_document.h"

using nlohmann::json;

namespace {

// Each FieldChange row carries a scene, an object, a component, a field, the value to put there
// and the text the refusal must hold. The first suite hands its row to LoadChanged and runs
// physics only when that returns true. The second suite takes a whole component off an object and
// expects the scene to be refused. Both start from shipped scenes that must load unchanged, since
// otherwise a refusal would say nothing about the changed part.
class ActorSceneChecks : public LevelFixture, public ::testing::WithParamInterface<FieldChange> {};

TEST_P(ActorSceneChecks, ABrokenReferenceIsRefusedAndAnOptionalOneLoads) {
  // The rows with an empty message, a cleared AnimateBall and an empty Doors list, are the ones
  // meant to load. They go on for 50 steps so that code which would use the absent reference while
  // the level runs has a chance to fail.
  if (LoadChanged(Engine(), GetParam())) Steps(50);
}

// Serves the portal, goal, camera and pair mark rows and also the main ball's removal, so renaming
// one of those objects in the scene breaks rows here.
constexpr const char* Portals = "Scenes/Levels/Level12";
// Door1 takes the changes to the leaf and Door2 those to the light. Ball is the object that exists
// but is of the wrong kind.
constexpr const char* Doors = "Scenes/Tests/ButtonTwoDoors";
constexpr const char* Rocker = "Scenes/Tests/RockerTip";
constexpr const char* Movers = "Scenes/Tests/RectangleMoverPush";

// A null value clears a field, while json::array() leaves a list that is present but empty. The
// expected text starts right after the field's path: with Doors set to Door1 and Ball it begins
// with /1, the index of the second entry, which is the one refused. Limits are tried just outside
// the range, as with corners 0 and 5 around 1 to 4. Corner 2147483647 is the largest 32-bit int,
// so arithmetic on it ahead of the range check would overflow.
INSTANTIATE_TEST_SUITE_P(
    Changes, ActorSceneChecks,
    ::testing::Values(
        FieldChange{"entrance sensor cleared", Portals, "PortalOrange", "PortalOrangeBehavior", "PortalHitSensor",
                    nullptr, ": required: the name of an object with PortalSensorBehaviour"},
        FieldChange{"exit misspelt", Portals, "PortalOrange", "PortalOrangeBehavior", "BluePortal", "PortalBlu",
                    ": no object named \"PortalBlu\""},
        FieldChange{"entrance ball image cleared", Portals, "PortalOrange", "PortalOrangeBehavior", "AnimateBall",
                    nullptr, ""},
        FieldChange{"goal sensor naming its frame", Portals, "Goal", "GoalBehaviour", "Sensor", "goal_frame_top",
                    ": object \"goal_frame_top\" lacks what the field needs: GoalBoxSensorBehaviour"},
        FieldChange{"red pad cleared", Doors, "Button", "ButtonBehaviour", "RedButton", nullptr,
                    ": required: the name of an object with ButtonSensorBehaviour"},
        FieldChange{"red pad naming the green pad", Doors, "Button", "ButtonBehaviour", "RedButton", "GreenPad",
                    ": object \"GreenPad\" lacks what the field needs: ButtonSensorBehaviour"},
        FieldChange{"green pad cleared", Doors, "Button", "ButtonBehaviour", "GreenButton", nullptr,
                    ": required: the name of an object"},
        FieldChange{"a door that is the ball", Doors, "Button", "ButtonBehaviour", "Doors", json{"Door1", "Ball"},
                    "/1: object \"Ball\" has no DoorBehaviour"},
        FieldChange{"no doors", Doors, "Button", "ButtonBehaviour", "Doors", json::array(), ""},
        FieldChange{"door leaf cleared", Doors, "Door1", "DoorBehaviour", "TheDoor", nullptr,
                    ": required: the name of an object with RigidBody"},
        FieldChange{"door light naming the button", Doors, "Door2", "DoorBehaviour", "TheDoorLight", "Button",
                    ": object \"Button\" lacks what the field needs: RigidBody"},
        FieldChange{"rocker without a period", Rocker, "wall_rocker", "RotateBackForthBehaviour", "Period", 0,
                    ": expected a positive number of seconds"},
        // Accepted once although plainly wrong.
        FieldChange{"door leaf naming the ball", Doors, "Door1", "DoorBehaviour", "TheDoor", "Ball",
                    ": must name a piece of the door (its object or below)"},
        FieldChange{"door light naming the ball", Doors, "Door2", "DoorBehaviour", "TheDoorLight", "Ball",
                    ": must name a piece of the door (its object or below)"},
        FieldChange{"mover start corner 0", Movers, "wall_mover", "RectangleKinematicBehaviour", "StartCorner", 0,
                    ": expected a corner from 1 to 4"},
        FieldChange{"mover start corner 5", Movers, "wall_mover", "RectangleKinematicBehaviour", "StartCorner", 5,
                    ": expected a corner from 1 to 4"},
        FieldChange{"mover start corner at the top of the range", Movers, "wall_mover", "RectangleKinematicBehaviour",
                    "StartCorner", 2147483647, ": expected a corner from 1 to 4"},
        FieldChange{"camera near plane 0", Portals, "Main Camera", "Camera", "NearPlane", 0,
                    ": expected a distance above 0"},
        FieldChange{"camera far plane 0", Portals, "Main Camera", "Camera", "FarPlane", 0,
                    ": expected a distance beyond NearPlane"},
        FieldChange{"camera field of view 180", Portals, "Main Camera", "Camera", "MinVerticalFov", 180,
                    ": expected degrees above 0 and below 180"},
        FieldChange{"pair mark of seven", Portals, "PortalOrange", "PairMarkBehaviour", "Mark", 7,
                    ": expected a pair mark from 1 to 6"}),
    CaseName());

// A suite of its own because a removal has no new value and no message text to compare.
class ActorOwnNeeds : public LevelFixture, public ::testing::WithParamInterface<ComponentRemoval> {};

TEST_P(ActorOwnNeeds, AMoverOrBallWithoutItsBodyIsRefused) { ExpectRefusedWithout(Engine(), GetParam()); }

// The fourth entry is the component taken off and the fifth the one whose need for it must be
// reported. The four mechanisms have a row apiece, so a new kind that moves its own body needs
// another one.
INSTANTIATE_TEST_SUITE_P(
    Removals, ActorOwnNeeds,
    ::testing::Values(
        ComponentRemoval{"slider", "Scenes/Tests/SliderCarry", "wall_lift", "RigidBody", "KinematicBehaviour"},
        ComponentRemoval{"rectangle mover", "Scenes/Tests/RectangleMoverPush", "wall_mover", "RigidBody",
                         "RectangleKinematicBehaviour"},
        ComponentRemoval{"rocker", Rocker, "wall_rocker", "RigidBody", "RotateBackForthBehaviour"},
        ComponentRemoval{"tumbler", "Scenes/Tests/TumblerPush", "wall_tumbler", "RigidBody", "RotateTumblerBehaviour"},
        // Before the camera's reference to the ball, which needs the body too.
        ComponentRemoval{"main ball", Portals, "Ball", "RigidBody", "BallBehaviour"},
        ComponentRemoval{"helper ball", "Scenes/Tests/HelperBallButton", "HelperBall", "RigidBody", "BallBehaviour"}),
    CaseName());

}  // namespace
