// The test scenes of the level mechanisms (assets/scenes/Tests), each played from its replay
// through the real loop and Bullet, read back from the trace and the bodies' per-step lines.

#include "tests/support/level_fixture.h"
#include "tests/support/scene_document.h"

#include "actors/button_behaviour.h"
#include "actors/door_behaviour.h"
#include "platform/render/mesh_renderer.h"
#include "platform/system/trace.h"

#include <cmath>
#include <optional>

using engine::Vec3;
using nlohmann::json;

namespace {

constexpr float StepSeconds = 0.02f;

class MechanismScenes : public LevelFixture {
 protected:
  void Play(const std::string& scene, const std::string& replay, int frames,
            std::vector<std::string> bodies = {"Ball"}) {
    engine::Trace::TraceBodies(std::move(bodies));
    LoadNamed("Scenes/Tests/" + scene);
    UseReplay("replays/Tests/" + replay + ".json");
    Frames(frames);
  }
  // The body line of an object at a physics step.
  static std::optional<json> BodyAt(const std::string& object, long step) {
    for (const auto& line : TraceLines("body")) {
      if (line["object"] == object && line["step"] == step) return line;
    }
    return std::nullopt;
  }
  static std::vector<json> BodyLines(const std::string& object) {
    std::vector<json> lines;
    for (const auto& line : TraceLines("body")) {
      if (line["object"] == object) lines.push_back(line);
    }
    return lines;
  }
  static Vec3 V(const json& array) { return {array[0].get<float>(), array[1].get<float>(), array[2].get<float>()}; }
  float DoorAngle(const std::string& door) {
    return engine::Euler::FromQuat(Get<engine::RigidBody>(door + "/door_leaf").Rotation()).z;
  }
};

TEST_F(MechanismScenes, ASameSidePortalCarriesTheBallWithoutTurningTheView) {
  Play("PortalSameSide", "PortalSameSide", 500);
  ASSERT_EQ(CountTrace("portal-entered"), 1);
  ASSERT_EQ(CountTrace("portal-exit"), 1);
  EXPECT_EQ(CountTrace("view-turn"), 0);
  EXPECT_EQ(CountSound("portal"), 2) << "one cue as it enters, one as it leaves";
  EXPECT_EQ(Controller().View().CurrentCubeSide(), CubeSide::Front);

  auto exit = TraceLines("portal-exit").at(0);
  float s = exit["speed"];
  // The exit half starts in the very frame the entry half ends.
  auto started = TraceLines("portal-exit-started").at(0);
  EXPECT_GT(started["frame"].get<long>(), TraceLines("portal-entered").at(0)["frame"].get<long>());

  // The placing step (its ticks run before the step counter moves on).
  long placing = exit["step"].get<long>() + 1;
  auto placed = BodyAt("Ball", placing);
  ASSERT_TRUE(placed);
  EXPECT_EQ((*placed)["constraints"], 56) << "a ball staying on its side keeps its flags";
  Vec3 p = V((*placed)["position"]);
  EXPECT_NEAR(p.x, -4.8f + s * StepSeconds, 1e-3f) << "0.3 inside the exit at the front's left edge";
  EXPECT_NEAR(p.y, 12.6f, 0.01f);
  EXPECT_NEAR(V((*placed)["velocity"]).x, s, 0.01f);
  EXPECT_EQ(BodyAt("Ball", placing + 1).value()["constraints"], 56);
  // It rolls on along the shelf.
  auto last = BodyLines("Ball").back();
  EXPECT_GT(V(last["position"]).x, p.x + 0.5f);
  EXPECT_NEAR(V(last["position"]).y, 12.45f, 0.01f);
  EXPECT_TRUE(Get<engine::MeshRenderer>("Ball").Visible);
}

// The worked example of a journey across sides: from the front to a top exit on the right side at
// (6, 5, 4).
TEST_F(MechanismScenes, ACrossSidePortalTurnsTheViewThenPlacesTheBallTurnedAndFreeForOneStep) {
  Play("PortalCrossSide", "PortalCrossSide", 600);
  ASSERT_EQ(CountTrace("portal-exit"), 1);
  ASSERT_EQ(CountTrace("view-turn"), 1);
  auto turn = TraceLines("view-turn").at(0);
  EXPECT_EQ(turn["from"], "Front");
  EXPECT_EQ(turn["to"], "Right");
  auto arrived = TraceLines("view-turn-arrived").at(0);
  auto started = TraceLines("portal-exit-started").at(0);
  EXPECT_EQ(started["frame"], arrived["frame"]) << "the exit half starts once the turn has arrived";
  EXPECT_EQ(Controller().View().CurrentCubeSide(), CubeSide::Right);
  EXPECT_EQ(CountSound("portal"), 2);

  auto exit = TraceLines("portal-exit").at(0);
  float s = exit["speed"];
  EXPECT_NEAR(started["seconds"].get<float>(), 0.6f / s, 1e-4f) << "the exit slide takes 0.6 / S";
  long placing = exit["step"].get<long>() + 1;
  auto placed = BodyAt("Ball", placing).value();
  EXPECT_EQ(placed["constraints"], 0) << "no constraints in the placing step";
  Vec3 p = V(placed["position"]);
  Vec3 v = V(placed["velocity"]);
  EXPECT_EQ(p.x, 6.0f);
  EXPECT_EQ(p.z, 4.0f);
  // One step from (6, 4.7, 4) at (0, -S, 0) under gravity.
  EXPECT_NEAR(p.y, 4.7f - (s + 9.81f * StepSeconds) * StepSeconds, 2e-3f);
  EXPECT_NEAR(v.y, -s - 9.81f * StepSeconds, 0.01f);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.z, 0.0f);
  Vec3 euler = V(placed["euler"]);
  EXPECT_NEAR(euler.y, 270.0f, 1e-3f) << "turned 270 degrees about the vertical";
  EXPECT_NEAR(std::fmod(euler.x + 1.0f, 360.0f), 1.0f, 1e-3f);
  EXPECT_EQ(BodyAt("Ball", placing + 1).value()["constraints"], 50) << "the side's flags from the next step";

  // It lands on the ramp and rolls on toward +z, turning about world x, held in the plane x = 6.
  auto last = BodyLines("Ball").back();
  EXPECT_EQ(last["constraints"], 50);
  EXPECT_EQ(V(last["position"]).x, 6.0f);
  bool rolled = false;
  for (const auto& line : BodyLines("Ball")) {
    if (line["step"] <= placing) continue;
    Vec3 w = V(line["angularVelocity"]);
    Vec3 lv = V(line["velocity"]);
    EXPECT_EQ(w.y, 0.0f);
    EXPECT_EQ(w.z, 0.0f);
    if (lv.z > 1.0f && std::fabs(std::fabs(w.x) * 0.45f - glm::length(lv)) < 0.05f) rolled = true;
  }
  EXPECT_TRUE(rolled) << "rolling, not sliding";
  EXPECT_GT(V(last["position"]).z, 8.0f);
}

TEST_F(MechanismScenes, AViewTurnAfterACrossSideJourneyLeavesItsExitAlone) {
  Play("PortalCrossSide", "PortalCrossSide", 600);
  ASSERT_EQ(CountTrace("portal-exit"), 1);
  // A scene's own turn (a RotateTo handler) arriving later is no journey's: the exit stays quiet.
  Controller().View().RotateTo(CubeSide::Back);
  Frames(120);
  ASSERT_EQ(CountTrace("view-turn-arrived"), 2);
  EXPECT_EQ(CountTrace("portal-exit-started"), 1);
  EXPECT_EQ(CountTrace("portal-exit"), 1);
}

TEST_F(MechanismScenes, ARestartDuringAPortalTurnBringsTheViewBackAndTheNextJourneyCompletes) {
  Play("PortalCrossSide", "PortalCrossSideRestart", 311);
  ASSERT_TRUE(Controller().View().IsRotating()) << "the replay restarts while the view turns";
  Frames(100);
  EXPECT_EQ(CountTrace("level-reset"), 1);
  EXPECT_EQ(CountTrace("portal-exit"), 0) << "the exit of the broken-off journey never emits the ball";
  EXPECT_EQ(Controller().View().CurrentCubeSide(), CubeSide::Front);
  EXPECT_FALSE(Controller().View().IsRotating());
  EXPECT_NEAR(BallBody().Position().x, -4.5f, 0.01f) << "back at its start";
  EXPECT_EQ(BallBody().GetConstraints(), 56);
  EXPECT_TRUE(Get<engine::MeshRenderer>("Ball").Visible);
  EXPECT_FALSE(Object("PortalOrange/PortalBallImage").ActiveSelf());

  Frames(500);  // the second launch at frame 450
  EXPECT_EQ(CountTrace("portal-exit"), 1);
  EXPECT_EQ(Controller().View().CurrentCubeSide(), CubeSide::Right);
  EXPECT_EQ(BallBody().GetConstraints(), 50);
  EXPECT_EQ(BallBody().Position().x, 6.0f);
}

// A restart on the right side turns the view back to the front; a hard launch reaches the
// entrance before it is there. The journey's turn waits for the restart's, and the exit follows.
TEST_F(MechanismScenes, AJourneyEnteredWhileARestartTurnsTheViewBackStillEndsAtItsExit) {
  Play("PortalCrossSide", "PortalCrossSideRestartOnSide", 700);
  std::vector<std::string> after;  // what followed the restart, the view's turns with their sides
  bool restarted = false;
  for (const auto& line : engine::Trace::Lines()) {
    std::string event = line["event"];
    if (event == "level-reset") restarted = true;
    if (!restarted) continue;
    if (event == "view-turn") after.push_back("turn to " + line["to"].get<std::string>());
    if (event == "view-turn-arrived") after.push_back("arrived " + line["side"].get<std::string>());
    if (event == "portal-entered" || event == "portal-exit-started" || event == "portal-exit") after.push_back(event);
  }
  EXPECT_EQ(after, (std::vector<std::string>{"portal-entered", "arrived Front", "turn to Right", "arrived Right",
                                             "portal-exit-started", "portal-exit"}));
  EXPECT_EQ(Controller().View().CurrentCubeSide(), CubeSide::Right);
  EXPECT_TRUE(Get<engine::MeshRenderer>("Ball").Visible) << "not left hidden behind the entrance";
  EXPECT_EQ(BallBody().GetConstraints(), 50);
  EXPECT_EQ(BallBody().Position().x, 6.0f);
}

// A death zone just under the top exit on the right side: the ball dies in the very step that
// places it there. The side's flags, set a step later, must not free the hidden dead ball.
TEST_F(MechanismScenes, ABallThatDiesAsTheExitPlacesItStaysFrozenUntilTheRestart) {
  json scene = SceneDocument("Scenes/Tests/PortalCrossSide").Json();
  scene["objects"].push_back(
      {{"name", "DeathZone"}, {"prefab", "DeathZone"}, {"position", {6, 4.3, 4}}, {"scale", {1, 0.5, 1.5}}});
  engine::Trace::TraceBodies({"Ball"});
  Load(scene, "Scenes/Tests/PortalCrossSide");
  UseReplay("replays/Tests/PortalCrossSide.json");
  Frames(600);
  ASSERT_EQ(CountTrace("portal-exit"), 1);
  ASSERT_EQ(CountTrace("ball-died"), 1);
  ASSERT_EQ(CountTrace("level-reset"), 1) << "the restart a second after the death";
  long placing = TraceLines("portal-exit").at(0)["step"].get<long>() + 1;
  long died = TraceLines("ball-died").at(0)["step"];
  long reset = TraceLines("level-reset").at(0)["step"];
  ASSERT_EQ(died, placing) << "the contact of the placing step kills it";
  Vec3 at = V(BodyAt("Ball", placing + 1).value()["position"]);
  for (long step = placing + 1; step <= reset; ++step) {
    auto line = BodyAt("Ball", step).value();
    EXPECT_EQ(line["constraints"], 126) << "step " << step;
    EXPECT_EQ(glm::distance(V(line["position"]), at), 0.0f) << "step " << step;
  }
}

TEST_F(MechanismScenes, ARestartDuringASameSideJourneyCallsItBack) {
  Play("PortalSameSide", "PortalSameSide", 320);
  ASSERT_EQ(CountTrace("portal-entered"), 1);
  ASSERT_TRUE(Controller().IsAnimatingPortal()) << "the ball is on its way";
  Controller().Reset();
  Frames(200);
  EXPECT_EQ(CountTrace("portal-exit"), 0) << "the exit does not place the ball after the restart";
  EXPECT_NEAR(BallBody().Position().x, -4.5f, 0.01f);
  EXPECT_EQ(BallBody().GetConstraints(), 56);
  EXPECT_FALSE(Controller().IsAnimatingPortal());
  EXPECT_FALSE(Object("PortalBlue/PortalBallImage").ActiveSelf());
}

TEST_F(MechanismScenes, AButtonOpensBothItsDoorsOneEachWay) {
  Play("ButtonTwoDoors", "ButtonTwoDoors", 400, {"Ball", "door_leaf"});
  EXPECT_EQ(CountTrace("button-hit"), 1);
  EXPECT_EQ(CountSound("button"), 1);
  EXPECT_FALSE(Get<ButtonBehaviour>("Button").IsOff());
  EXPECT_NEAR(DoorAngle("Door1"), 90.0f, 1e-3f);
  EXPECT_NEAR(DoorAngle("Door2"), 270.0f, 1e-3f);
}

TEST_F(MechanismScenes, ARestartWhileTheDoorsOpenShutsThemAndTheNextPressOpensThemFully) {
  Play("ButtonTwoDoors", "ButtonTwoDoorsRestart", 174);
  ASSERT_TRUE(Get<DoorBehaviour>("Door1").IsOpening()) << "the replay restarts while the doors swing";
  Frames(1);
  EXPECT_EQ(CountTrace("level-reset"), 1);
  EXPECT_TRUE(Get<ButtonBehaviour>("Button").IsOff());
  EXPECT_TRUE(Object("Button/RedPad").ActiveSelf());
  EXPECT_NEAR(DoorAngle("Door1"), 0.0f, 1e-3f);
  EXPECT_NEAR(DoorAngle("Door2"), 0.0f, 1e-3f);
  EXPECT_FALSE(Get<DoorBehaviour>("Door1").IsOpening());

  Frames(400);  // the second launch at frame 260 presses it again
  EXPECT_EQ(CountTrace("button-hit"), 2);
  EXPECT_NEAR(DoorAngle("Door1"), 90.0f, 1e-3f);
  EXPECT_NEAR(DoorAngle("Door2"), 270.0f, 1e-3f);
}

TEST_F(MechanismScenes, AHelperBallPressesAButtonOnItsOwn) {
  Play("HelperBallButton", "HelperBallButton", 200, {"Ball", "HelperBall"});
  EXPECT_EQ(CountTrace("button-hit"), 1);
  EXPECT_NEAR(DoorAngle("Door1"), 90.0f, 1e-3f);
  EXPECT_NEAR(BallBody().Position().x, -4.5f, 1e-3f) << "the main ball never moved";
}

TEST_F(MechanismScenes, ASliderLiftCarriesTheBallUpAndDown) {
  Play("SliderCarry", "SliderCarry", 400, {"Ball", "wall_lift"});
  float highest = 0;
  for (const auto& line : BodyLines("Ball")) {
    highest = std::max(highest, V(line["position"]).y);
    auto lift = BodyAt("wall_lift", line["step"]).value();
    // On the way up (where the lift turns down at the top, the ball flies on up a while).
    if (line["step"] > 40 && V(lift["velocity"]).y > 0) {
      EXPECT_NEAR(V(line["position"]).y, V(lift["position"]).y + 0.65f, 0.1f)
          << "riding the lift, step " << line["step"];
      EXPECT_NEAR(V(line["position"]).x, 0.0f, 0.01f);
    }
  }
  EXPECT_GT(highest, 5.4f) << "carried about 4 units up";
}

TEST_F(MechanismScenes, ARectangleMoverPushesTheBallAlongTheFloor) {
  Play("RectangleMoverPush", "RectangleMoverPush", 200, {"Ball", "wall_mover"});
  auto lines = BodyLines("Ball");
  EXPECT_NEAR(V(lines.front()["position"]).x, -3.0f, 1e-3f);
  EXPECT_GT(V(lines.back()["position"]).x, -1.0f) << "pushed well past where the mover turns up";
  for (const auto& line : lines) {
    auto mover = BodyAt("wall_mover", line["step"]).value();
    if (V(mover["position"]).y < 0.5f) {
      EXPECT_GT(V(line["position"]).x, V(mover["position"]).x) << "ahead of it";
    }
  }
}

TEST_F(MechanismScenes, ARockerTipsTheBallOffItsEnd) {
  Play("RockerTip", "RockerTip", 300);
  auto last = BodyLines("Ball").back();
  EXPECT_GT(std::fabs(V(last["position"]).x), 3.0f);
  EXPECT_NEAR(V(last["position"]).y, 0.45f, 0.01f) << "rolled off onto the floor";
}

TEST_F(MechanismScenes, ATumblerSweepsTheBallAway) {
  Play("TumblerPush", "TumblerPush", 200);
  auto lines = BodyLines("Ball");
  float fastest = 0;
  for (const auto& line : lines) fastest = std::max(fastest, glm::length(V(line["velocity"])));
  EXPECT_GT(std::fabs(V(lines.back()["position"]).x - 1.5f), 3.0f);
  EXPECT_GT(fastest, 2.0f);
}

}  // namespace
