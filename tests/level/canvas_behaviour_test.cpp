#include "level/canvas_behaviour.h"

#include "core/game.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/text.h"
#include "tests/support/level_ui_fixture.h"

#include <cmath>
#include <vector>

using engine::PointerEventData;
using engine::Vec2;

namespace {

struct Swipe {
  Vec2 from;
  Vec2 to;
  int frames;  // frames between begin-drag and end-drag, 1/60 s each
};

class CanvasBehaviourTest : public LevelUiFixture {
 protected:
  CanvasBehaviourTest() {
    LoadPrefabs({"HudCanvas"});
    Hud = &Get<CanvasBehaviour>("HudCanvas");
    Hud->DragFinished.Subscribe([this](engine::Component* sender, const DragEventArgs& args) {
      EXPECT_EQ(sender, Hud);
      Drags.push_back(args);
    });
    Hud->PointerDown.Subscribe([this](engine::Component*, const engine::EventArgs&) { ++PointerDowns; });
    Hud->ResetClicked.Subscribe([this](engine::Component*, const engine::EventArgs&) { ++ResetClicks; });
    Frames(1);
  }

  // A touch that goes down, is recognised as a drag, moves for `frames` frames and lifts, as the
  // UI layer reports it to the HUD. False when the HUD dropped the drag at its beginning.
  bool Perform(const Swipe& swipe) {
    PointerEventData data;
    data.PressPosition = swipe.from;
    data.Position = swipe.from;
    data.PointerPress = &Hud->Object();
    data.PointerDrag = &Hud->Object();
    Hud->OnPointerDown(data);
    Hud->OnBeginDrag(data);
    if (!data.PointerDrag) return false;
    for (int i = 0; i < swipe.frames; ++i) {
      Frames(1);
      data.Position = swipe.from + (swipe.to - swipe.from) * (float(i + 1) / float(swipe.frames));
      Hud->OnDrag(data);
    }
    data.Position = swipe.to;
    Hud->OnEndDrag(data);
    return true;
  }

  float ResetButtonScale() { return Hud->ResetButton->GetTransform().LocalScale().x; }

  CanvasBehaviour* Hud = nullptr;
  std::vector<DragEventArgs> Drags;
  int PointerDowns = 0;
  int ResetClicks = 0;
};

TEST_F(CanvasBehaviourTest, DragFinishedCarriesDirectionDistanceAndDuration) {
  Game::GlobalIsFirstDrag = false;
  struct Case {
    Swipe swipe;
    Vec2 direction;
    double distance;
    double milliseconds;
  };
  // The simulated clock moves by 1/60 s in whole 100 ns ticks.
  const double frame = engine::TimeSpan::FromSeconds(1.0 / 60.0).TotalMilliseconds();
  const std::vector<Case> cases = {
      {{{100, 200}, {400, 600}, 12}, {0.6f, 0.8f}, 500.0, 12 * frame},  // up and to the right
      {{{900, 900}, {300, 900}, 6}, {-1.0f, 0.0f}, 600.0, 6 * frame},   // leftwards
      {{{540, 1500}, {540, 300}, 30}, {0.0f, -1.0f}, 1200.0, 30 * frame},
      {{{500, 500}, {500, 500}, 3}, {0.0f, 0.0f}, 0.0, 3 * frame},      // back where it began
      {{{500, 500}, {500.000001f, 500}, 1}, {0.0f, 0.0f}, 0.0, frame},  // within 0.00001 px
      {{{10, 10}, {10, 10}, 0}, {0.0f, 0.0f}, 0.0, 0.0},                // no time at all
  };
  for (const auto& c : cases) {
    Drags.clear();
    ASSERT_TRUE(Perform(c.swipe));
    ASSERT_EQ(Drags.size(), 1u);
    const auto& drag = Drags[0];
    EXPECT_NEAR(drag.DirectionNormalized.x, c.direction.x, 1e-6);
    EXPECT_NEAR(drag.DirectionNormalized.y, c.direction.y, 1e-6);
    EXPECT_NEAR(drag.Distance, c.distance, 1e-3);
    EXPECT_NEAR(drag.DurationMilliseconds, c.milliseconds, 1e-3);
    EXPECT_EQ(drag.DebugInfo, "");
    EXPECT_NEAR(drag.Speed(), c.milliseconds > 0 ? drag.Distance / drag.DurationMilliseconds : 0.0, 1e-12);
  }
}

TEST_F(CanvasBehaviourTest, SpeedOfADragWithoutDurationIsZero) {
  DragEventArgs args;
  args.Distance = 300;
  args.DurationMilliseconds = 0;
  EXPECT_EQ(args.Speed(), 0.0);
  args.DurationMilliseconds = 150;
  EXPECT_DOUBLE_EQ(args.Speed(), 2.0);
}

TEST_F(CanvasBehaviourTest, OnlyTheFirstDragOfARunIsShortened) {
  const Swipe swipe{{200, 400}, {800, 400}, 15};
  const double measured = 15 * engine::TimeSpan::FromSeconds(1.0 / 60.0).TotalMilliseconds();  // 250 ms
  ASSERT_TRUE(Perform(swipe));
  ASSERT_TRUE(Perform(swipe));
  ASSERT_TRUE(Perform(swipe));
  ASSERT_EQ(Drags.size(), 3u);
  EXPECT_NEAR(Drags[0].DurationMilliseconds, 0.4 * measured, 1e-9);
  EXPECT_NEAR(Drags[1].DurationMilliseconds, measured, 1e-9);
  EXPECT_NEAR(Drags[2].DurationMilliseconds, measured, 1e-9);
  EXPECT_NEAR(Drags[0].Speed(), 2.5 * Drags[1].Speed(), 1e-9);
  EXPECT_FALSE(Game::GlobalIsFirstDrag);
}

TEST_F(CanvasBehaviourTest, TheFirstDragIsUsedUpEvenWithoutSubscribers) {
  // A second HUD, in a later level, that nobody listens to.
  LoadPrefabs({"HudCanvas"});
  auto& quiet = Get<CanvasBehaviour>("HudCanvas");
  PointerEventData data;
  data.PressPosition = {0, 0};
  data.PointerDrag = &quiet.Object();
  quiet.OnBeginDrag(data);
  data.Position = {100, 0};
  quiet.OnEndDrag(data);
  EXPECT_FALSE(Game::GlobalIsFirstDrag);
}

TEST_F(CanvasBehaviourTest, ADragBegunWhileDisabledIsDropped) {
  Hud->DragDisabled = true;
  EXPECT_FALSE(Perform({{100, 100}, {600, 600}, 10}));
  EXPECT_TRUE(Drags.empty());
  EXPECT_TRUE(Game::GlobalIsFirstDrag);  // nothing was measured
  Hud->DragDisabled = false;
  EXPECT_TRUE(Perform({{100, 100}, {600, 600}, 10}));
  EXPECT_EQ(Drags.size(), 1u);
}

TEST_F(CanvasBehaviourTest, EveryTouchRaisesPointerDownAlsoTheOneThatBeginsASwipe) {
  Hud->DragDisabled = true;
  Perform({{100, 100}, {100, 100}, 0});
  Hud->DragDisabled = false;
  Perform({{100, 100}, {900, 100}, 5});
  PointerEventData tap;
  Hud->OnPointerDown(tap);
  Hud->OnPointerClick(tap);
  EXPECT_EQ(PointerDowns, 3);
  EXPECT_EQ(Drags.size(), 1u);
}

TEST_F(CanvasBehaviourTest, LevelTextAndGravityArrows) {
  struct Case {
    int level;
    const char* text;
  };
  for (const auto& c : std::vector<Case>{{7, "Level 7"}, {12, "Level 12"}, {48, "Level 48"}}) {
    Hud->SetLevel(c.level);
    EXPECT_EQ(Hud->LevelText->GetText(), c.text);
  }
  auto& up = Object("GravityUp");
  auto& down = Object("GravityDown");
  EXPECT_TRUE(down.ActiveSelf());  // the scene starts with gravity down
  EXPECT_FALSE(up.ActiveSelf());
  Hud->SetGravityUp();
  EXPECT_TRUE(up.ActiveSelf());
  EXPECT_FALSE(down.ActiveSelf());
  Hud->SetGravityDown();
  EXPECT_TRUE(down.ActiveSelf());
  EXPECT_FALSE(up.ActiveSelf());
}

TEST_F(CanvasBehaviourTest, ResetHintPulsesAboutOneAndStopsAtOne) {
  Hud->StartResetHint();
  // s = 1 + 0.1 sin(3π/2 t): up to 1.1 after 1/3 s, back at 1 after 2/3 s, down to 0.9 after 1 s.
  struct Sample {
    int frame;  // frames since the hint started
    float scale;
  };
  int frames = 0;
  for (const auto& sample : std::vector<Sample>{{20, 1.1f}, {40, 1.0f}, {60, 0.9f}, {80, 1.0f}, {100, 1.1f}}) {
    Frames(sample.frame - frames);
    frames = sample.frame;
    EXPECT_NEAR(ResetButtonScale(), sample.scale, 1e-4) << "after " << sample.frame << " frames";
    EXPECT_EQ(Hud->ResetButton->GetTransform().LocalScale().z, 1.0f);
  }

  // A second start does not restart the pulse.
  Hud->StartResetHint();
  Frames(20);  // 120 frames: 2 s, sin(3π) = 0
  EXPECT_NEAR(ResetButtonScale(), 1.0f, 1e-4);
  Frames(10);
  EXPECT_LT(ResetButtonScale(), 0.96f);

  Hud->StopResetHint();
  EXPECT_EQ(Hud->ResetButton->GetTransform().LocalScale(), engine::Vec3(1.0f));
  Frames(10);
  EXPECT_EQ(Hud->ResetButton->GetTransform().LocalScale(), engine::Vec3(1.0f));
  Hud->StopResetHint();  // tolerated
  EXPECT_FALSE(Hud->IsAnimatingResetHint());
}

TEST_F(CanvasBehaviourTest, TheResetButtonStopsTheHintAndRaisesResetClicked) {
  Hud->StartResetHint();
  Frames(15);
  EXPECT_GT(ResetButtonScale(), 1.05f);
  Hud->ResetButton->OnClick();  // the scene binds the button to the HUD's Reset
  EXPECT_EQ(ResetClicks, 1);
  EXPECT_FALSE(Hud->IsAnimatingResetHint());
  EXPECT_EQ(Hud->ResetButton->GetTransform().LocalScale(), engine::Vec3(1.0f));
  Hud->Reset();  // without a running hint it still raises the event
  EXPECT_EQ(ResetClicks, 2);
}

TEST_F(CanvasBehaviourTest, LoadNextSceneShowsThePanelThenFadesAndLoads) {
  Frames(30);  // the level has faded in from opaque
  EXPECT_FALSE(Object("NextLevelPanel").ActiveSelf());
  EXPECT_FALSE(Object("LoadingImage").ActiveSelf());
  Hud->LoadNextScene("Scenes/Sandbox");
  EXPECT_TRUE(Object("NextLevelPanel").ActiveSelf());
  EXPECT_TRUE(Object("LoadingImage").ActiveSelf());
  Frames(5);
  // The HUD's own frame tick spins the loading image through the loader's tick.
  EXPECT_NE(Object("LoadingImage").GetTransform().LocalEulerAngles().z, 0.0f);
  Frames(60);
  EXPECT_EQ(CurrentScene().Name(), "Scenes/Sandbox");
}

}  // namespace

#include "platform/ui/ui_event_system.h"
#include "tests/support/ui_fixture.h"

namespace {

// The same HUD with real pointer input through the engine's UI layer.
class CanvasBehaviourPointerTest : public CanvasBehaviourTest {
 protected:
  CanvasBehaviourPointerTest() { Engine().AddInputSource(&Script); }

  // Down in one frame, then one move a frame, then up: `moves` frames of dragging.
  void SwipeThroughUi(Vec2 from, Vec2 to, int moves) {
    Script.Down(from);
    Frames(1);
    for (int i = 1; i <= moves; ++i) {
      Script.Move(from + (to - from) * (float(i) / float(moves)));
      Frames(1);
    }
    Script.Up(to);
    Frames(1);
  }

  PointerScript Script;
};

TEST_F(CanvasBehaviourPointerTest, ASwipeAnywhereOffTheButtonsReachesTheHud) {
  Game::GlobalIsFirstDrag = false;
  SwipeThroughUi({300, 900}, {700, 1200}, 10);
  EXPECT_EQ(PointerDowns, 1);
  ASSERT_EQ(Drags.size(), 1u);
  EXPECT_NEAR(Drags[0].Distance, 500.0, 1e-3);
  EXPECT_NEAR(Drags[0].DirectionNormalized.x, 0.8f, 1e-6);
  EXPECT_NEAR(Drags[0].DirectionNormalized.y, 0.6f, 1e-6);
  // Measured from the move that crossed the drag threshold (the first) to the up, 10 frames on.
  EXPECT_NEAR(Drags[0].DurationMilliseconds, 10 * engine::TimeSpan::FromSeconds(1.0 / 60.0).TotalMilliseconds(), 1e-6);
}

TEST_F(CanvasBehaviourPointerTest, TapsOverTheLevelTextAndArrowStillReachTheHud) {
  struct Case {
    const char* where;
    Vec2 at;
  };
  const std::vector<Case> cases = {
      {"middle", {540, 960}}, {"level text", {150, 1820}}, {"gravity arrow", {970, 1810}}, {"bottom left", {60, 60}}};
  int expected = 0;
  for (const auto& c : cases) {
    Script.Down(c.at);
    Frames(1);
    Script.Up(c.at);
    Frames(1);
    EXPECT_EQ(PointerDowns, ++expected) << c.where;
  }
  EXPECT_TRUE(Drags.empty());
}

TEST_F(CanvasBehaviourPointerTest, TheResetButtonTakesItsTapsAwayFromTheHud) {
  Vec2 reset{1080 - 130, 130};
  Script.Down(reset);
  Frames(1);
  Script.Up(reset);
  Frames(1);
  EXPECT_EQ(ResetClicks, 1);
  EXPECT_EQ(PointerDowns, 0);
}

TEST_F(CanvasBehaviourPointerTest, ASwipeBegunOnTheResetButtonIsStillTheHudsSwipe) {
  SwipeThroughUi({1080 - 130, 130}, {500, 400}, 8);
  EXPECT_EQ(Drags.size(), 1u);
  EXPECT_EQ(ResetClicks, 0) << "a swipe is no click";
}

TEST_F(CanvasBehaviourPointerTest, ADisabledDragStillCountsItsTouchButReportsNoSwipe) {
  Hud->DragDisabled = true;
  SwipeThroughUi({200, 600}, {900, 600}, 8);
  EXPECT_EQ(PointerDowns, 1);
  EXPECT_TRUE(Drags.empty());
  EXPECT_TRUE(Game::GlobalIsFirstDrag);
}

}  // namespace
