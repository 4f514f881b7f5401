// The level controller's flow on the shipped Level 1 (and Level 2, the tutorial level), driven
// through the real loop by the HUD's own events and by replays.

#include "core/scene_names.h"
#include "tests/support/case_name.h"
#include "tests/support/level_fixture.h"

#include "actors/goal_behaviour.h"
#include "actors/gravity_tap_tutorial_sensor_behaviour.h"
#include "overlays/game_over_behaviour.h"
#include "overlays/tutorial_behaviour.h"
#include "platform/system/application.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <nlohmann/json.hpp>

using engine::Vec3;

namespace {

class LevelFlow : public LevelFixture {
 protected:
  void Open(const std::string& scene = SceneNames::Level(1)) {
    LoadNamed(scene);
    Frames(2);
  }
  void Tap() { Hud().PointerDown.Raise(&Hud()); }
  void Launch(engine::Vec2 direction = {1, 0}, double distance = 200, double milliseconds = 100) {
    DragEventArgs args;
    args.DirectionNormalized = direction;
    args.Distance = distance;
    args.DurationMilliseconds = milliseconds;
    Hud().DragFinished.Raise(&Hud(), args);
  }
  // One frame that holds exactly one physics step.
  void OneStep() { Engine().RunFrame(0.02); }
  // The attempt's inversions as the trace tells them: a start or restart counts from 0.
  static int GravityCount() {
    int count = 0;
    for (const auto& line : engine::Trace::Lines()) {
      if (line["event"] == "level-start" || line["event"] == "level-reset") count = 0;
      if (line["event"] == "gravity-inverted") count = line["GravityCount"].get<int>();
    }
    return count;
  }
  GameOverBehaviour& Panel() { return *CurrentScene().FindFirst<GameOverBehaviour>(true); }
  // The back key goes down in the next frame's input and is released in the one after.
  void PressBackOnce() {
    struct BackKey : engine::InputSource {
      int frames = 0;
      void Deliver(long, engine::Input& input) override {
        if (frames++ == 0) {
          input.PressBack();
        } else {
          input.ReleaseBack();
        }
      }
    } key;
    Engine().AddInputSource(&key);
    Frames(2);
    Engine().RemoveInputSource(&key);
  }
  void HitGoal() { Get<GoalBehaviour>("Goal").GoalHit.Raise(&Get<GoalBehaviour>("Goal")); }
};

TEST_F(LevelFlow, StartWiresTheLevel) {
  Open();
  auto start = TraceLines("level-start").at(0);
  EXPECT_EQ(start["level"], 1);
  EXPECT_EQ(start["targetGravity"], Controller().TargetGravity);
  EXPECT_EQ(start["targetSeconds"], Controller().TargetSeconds);
  EXPECT_FALSE(Hud().DragDisabled) << "waiting for the launch swipe";
  EXPECT_EQ(Game::GlobalSelectedStage, 1);
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
  // The camera follows the ball from the front side.
  EXPECT_NEAR(Controller().GetTransform().Position().z, -21.5f, 1e-3f);
}

TEST_F(LevelFlow, TapBeforeTheLaunchChangesNothing) {
  Open();
  Tap();
  OneStep();
  EXPECT_EQ(GravityCount(), 0);
  EXPECT_LT(engine::PhysicsWorld::Gravity().y, 0);
  EXPECT_EQ(CountSound("gravity"), 0);
}

TEST_F(LevelFlow, LaunchPushesByTheSwipeSpeedAndStartsTheClock) {
  Open();
  float mass = BallBody().GetMass();
  Launch({0.6f, 0.8f}, 300, 100);  // 3 px/ms
  EXPECT_TRUE(Hud().DragDisabled);
  auto launch = TraceLines("launch").at(0);
  EXPECT_NEAR(launch["x"].get<float>(), 3.0f * mass * 60.0f * 0.6f, 1e-3f);
  EXPECT_NEAR(launch["y"].get<float>(), 3.0f * mass * 60.0f * 0.8f, 1e-3f);
  OneStep();
  // A force over one 0.02 s step: dv = 3 * 60 * 0.02 along the swipe, on top of gravity.
  EXPECT_NEAR(BallBody().Velocity().x, 3.0f * 60.0f * 0.02f * 0.6f, 0.05f);

  Launch({1, 0}, 900, 10);  // a second swipe is no launch
  EXPECT_EQ(CountTrace("launch"), 1);
}

TEST_F(LevelFlow, TwoTapsBetweenTwoStepsInvertOnceAndCueTwice) {
  Open();
  Launch();
  OneStep();
  Tap();
  Tap();
  EXPECT_EQ(CountSound("gravity"), 2);
  OneStep();
  EXPECT_EQ(GravityCount(), 1);
  EXPECT_GT(engine::PhysicsWorld::Gravity().y, 0);
  EXPECT_TRUE(Hud().GUp->Object().ActiveSelf());
  EXPECT_FALSE(Hud().GDown->Object().ActiveSelf());
  OneStep();
  EXPECT_EQ(GravityCount(), 1);
}

TEST_F(LevelFlow, LevelStartedWithGravityUpTurnsItDownInTheFirstStep) {
  engine::PhysicsWorld::SetGravity({0, 9.81f, 0});
  LoadNamed(SceneNames::Level(1));
  Frames(3);
  EXPECT_LT(engine::PhysicsWorld::Gravity().y, 0);
  EXPECT_EQ(GravityCount(), 1);
  EXPECT_EQ(CountTrace("gravity-inverted"), 1);
  EXPECT_EQ(CountSound("gravity"), 0) << "no cue for the controller's own inversion";
  EXPECT_TRUE(Hud().GDown->Object().ActiveSelf());
}

struct BrakeCase {
  const char* name;
  float vy;  // vertical speed when gravity turns
  bool braked;
};
void PrintTo(const BrakeCase& c, std::ostream* os) { *os << c.name; }

class GravityBrake : public LevelFlow, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(GravityBrake, BallMovingAgainstTheNewGravityIsBraked) {
  const BrakeCase& k = GetParam();
  Open();
  Launch({1, 0}, 0, 0);  // starts play without a push
  engine::PhysicsWorld::SetGravity({0, 0, 0});
  OneStep();
  // Gravity is zero: a toggle keeps it zero, so only the brake changes the vertical speed.
  engine::PhysicsWorld::SetGravity({0, -1e-6f, 0});
  BallBody().SetPosition({0, 8, 0});
  BallBody().SetVelocity({0, k.vy, 0});
  Tap();
  OneStep();
  float expected = k.braked ? k.vy - 20.0f * k.vy * 0.02f : k.vy;
  EXPECT_NEAR(BallBody().Velocity().y, expected, 0.01f);  // the ball's own drag takes a little
}

INSTANTIATE_TEST_SUITE_P(Level, GravityBrake,
                         ::testing::Values(BrakeCase{"FallingWhenGravityTurnsUp", -3.0f, true},
                                           BrakeCase{"AtRest", 0.0f, false},
                                           BrakeCase{"RisingWithTheNewGravity", 3.0f, false}),
                         CaseName{});

TEST_F(LevelFlow, TutorialLevelRefusesTapsUntilTheSensor) {
  Open(SceneNames::Level(2));
  Launch({-1, 0});
  OneStep();
  Tap();
  OneStep();
  EXPECT_EQ(GravityCount(), 0);
  EXPECT_EQ(CountSound("gravity"), 0);

  auto& sensor = Get<GravityTapTutorialSensorBehaviour>("GravityTapSensor");
  sensor.SensorHit.Raise(&sensor);
  auto& tutorial = *Hud().Tutorial->GetComponent<TutorialBehaviour>();
  EXPECT_EQ(tutorial.CurrentType(), TutorialType::TapInvertGravity);
  Tap();
  OneStep();
  EXPECT_EQ(GravityCount(), 1);
  EXPECT_FALSE(tutorial.IsAnimating()) << "the first tap hides the hint";
  Tap();
  OneStep();
  EXPECT_EQ(GravityCount(), 1) << "one inversion per sensor hit";
}

TEST_F(LevelFlow, EndingWaitIgnoresTheHudReset) {
  Open();
  Launch();
  OneStep();
  HitGoal();
  Hud().Reset();
  EXPECT_EQ(CountTrace("level-reset"), 0);
  Frames(70);
  EXPECT_TRUE(Panel().IsOpen());
  EXPECT_EQ(CountTrace("level-reset"), 0);
}

TEST_F(LevelFlow, GoalThenDeathRestartsWithoutThePanel) {
  Open();
  Launch();
  OneStep();
  HitGoal();
  Frames(20);
  MainBall().Die();
  Frames(70);
  EXPECT_FALSE(Panel().IsOpen());
  EXPECT_EQ(CountTrace("show-game-over"), 0);
  EXPECT_EQ(CountTrace("level-reset"), 1);
  EXPECT_FALSE(Hud().DragDisabled) << "waiting for the launch swipe again";
  Frames(10);
  EXPECT_FALSE(MainBall().IsDead()) << "the ball is back after its reset";
}

TEST_F(LevelFlow, SecondGoalReopensThePanelWithTheSameScore) {
  Open();
  Launch();
  Frames(30);
  HitGoal();
  Frames(70);
  ASSERT_EQ(CountTrace("show-game-over"), 1);
  ScoreResult first = Panel().Score();
  std::string time = Panel().TimeText->GetText();
  Frames(60);
  HitGoal();
  EXPECT_EQ(CountSound("goal"), 2);
  Frames(70);
  EXPECT_EQ(CountTrace("show-game-over"), 2);
  EXPECT_EQ(Panel().TimeText->GetText(), time) << "the end time is the first one";
  EXPECT_EQ(Panel().Score().Score, first.Score);
}

TEST_F(LevelFlow, ResetHintStartsAfterEightSecondsOfHorizontalStillness) {
  Open();
  Launch({1, 0}, 0, 0);  // play without a push: the ball lies still
  Frames(60 * 8 - 5);
  EXPECT_FALSE(Hud().IsAnimatingResetHint());
  Frames(10);
  EXPECT_TRUE(Hud().IsAnimatingResetHint());
  // A ball bouncing straight up counts as still.
  BallBody().SetVelocity({0, 4, 0});
  Frames(5);
  EXPECT_TRUE(Hud().IsAnimatingResetHint());
  BallBody().SetVelocity({3, 0, 0});
  Frames(2);
  EXPECT_FALSE(Hud().IsAnimatingResetHint());
  // The still time starts again from 0: the hint needs another 8 s.
  BallBody().SetVelocity({0, 0, 0});
  BallBody().SetPosition(BallBody().Position());
  Frames(60 * 8 - 10);
  EXPECT_FALSE(Hud().IsAnimatingResetHint());
}

TEST_F(LevelFlow, DeathRestartsInPlaceAndTurnsGravityDown) {
  Open();
  Launch();
  OneStep();
  Tap();
  OneStep();
  ASSERT_GT(engine::PhysicsWorld::Gravity().y, 0);
  MainBall().Die();
  EXPECT_EQ(CountSound("gameover"), 1);
  Frames(62);
  EXPECT_EQ(CountTrace("level-reset"), 1);
  Frames(2);
  EXPECT_LT(engine::PhysicsWorld::Gravity().y, 0);
  EXPECT_EQ(GravityCount(), 1) << "the restart's own inversion counts";
  EXPECT_TRUE(Hud().GDown->Object().ActiveSelf());
}

TEST_F(LevelFlow, NextLoadsTheFollowingLevel) {
  Open();
  Launch();
  OneStep();
  HitGoal();
  Frames(70);
  Panel().NextClicked.Raise(&Panel());
  Frames(120);
  EXPECT_EQ(CurrentScene().Name(), SceneNames::Level(2));
}

TEST_F(LevelFlow, NextWithoutTheNextScenesFileOpensTheLevelScreen) {
  Open();
  Launch();
  OneStep();
  HitGoal();
  Frames(70);
  Controller().Level = Game::LevelCount;  // a level whose successor has no scene file
  ASSERT_FALSE(Engine().Files().Exists(SceneNames::Level(Game::LevelCount + 1)));
  Panel().NextClicked.Raise(&Panel());
  Frames(120);
  EXPECT_EQ(CurrentScene().Name(), SceneNames::LevelSelect);
}

TEST_F(LevelFlow, BackKeyWithThePanelOpenRestarts) {
  Open();
  Launch({1, 0}, 0, 0);  // the ball stays put, far from the death zone
  OneStep();
  HitGoal();
  Frames(100);
  ASSERT_TRUE(Panel().IsOpen());
  PressBackOnce();
  EXPECT_EQ(CountTrace("level-reset"), 1);
  EXPECT_FALSE(Panel().IsOpen());
}

}  // namespace

TEST_F(LevelFlow, BackKeyDuringPlayLeavesForTheLevelScreen) {
  Open();
  Launch({1, 0}, 0, 0);
  PressBackOnce();
  EXPECT_EQ(CountTrace("level-reset"), 0);
  // At once, without a fade.
  EXPECT_EQ(CurrentScene().Name(), SceneNames::LevelSelect);
}
