#include "overlays/tutorial_behaviour.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/support/level_ui_fixture.h"

#include <cmath>
#include <vector>

namespace {

// The tutorial overlay as the HUD prefab carries it.
class TutorialBehaviourTest : public LevelUiFixture {
 protected:
  TutorialBehaviourTest() {
    LoadPrefabs({"HudCanvas"});
    Tutorial = Object("Tutorial").GetComponent<TutorialBehaviour>();
    Frames(1);
  }

  engine::Image& ImageOf(const std::string& name) { return Get<engine::Image>(name); }
  float X(const std::string& name) { return Object(name).GetTransform().LocalPosition().x; }
  float Alpha(const std::string& name) { return ImageOf(name).GetColor().a; }
  float Scale(const std::string& name) { return Object(name).GetTransform().LocalScale().x; }
  bool Shown(const std::string& name) { return Object(name).ActiveInHierarchy(); }

  // Frames whose accumulated frame time (summed as the component sums it) first exceeds `seconds`.
  static int FramesToExceed(float seconds) {
    float t = 0.0f;
    int frames = 0;
    while (t <= seconds) t += static_cast<float>(1.0 / 60.0), ++frames;
    return frames;
  }

  TutorialBehaviour* Tutorial = nullptr;
};

TEST_F(TutorialBehaviourTest, EachSwipeHintSweepsItsOwnHandAcrossAndFadesOnTheSecondHalf) {
  struct Case {
    TutorialType type;
    const char* hand;
    const char* otherHand;
    float direction;  // +1 rightwards
  };
  for (const auto& c :
       std::vector<Case>{{TutorialType::SwipeRightStart, "SwipeHandFromLeft", "SwipeHandFromRight", 1.0f},
                         {TutorialType::SwipeLeftStart, "SwipeHandFromRight", "SwipeHandFromLeft", -1.0f}}) {
    Tutorial->StartTutorial(c.type);
    EXPECT_TRUE(Object("Tutorial").ActiveSelf());
    EXPECT_EQ(Get<engine::Text>("TutorialText").GetText(), "Swipe to start");
    EXPECT_TRUE(Shown(c.hand));
    EXPECT_FALSE(Shown(c.otherHand));
    EXPECT_FALSE(Shown("TapHand"));
    EXPECT_EQ(X(c.hand), -350.0f * c.direction);
    EXPECT_EQ(Alpha(c.hand), 1.0f);
    float y = Object(c.hand).GetTransform().LocalPosition().y;

    // x after n frames: -350 + n(n+1)/6 (rightwards); half way on the 46th, past the end on the 65th.
    int run = 0;
    for (int n : {1, 10, 45, 46, 64, 65}) {
      Frames(n - run);
      run = n;
      float travelled = n * (n + 1) / 6.0f;
      EXPECT_NEAR(X(c.hand), c.direction * (-350.0f + travelled), 0.05f) << "frame " << n;
      float expectedAlpha = n < 46 ? 1.0f : 1.0f - std::min(std::abs(-350.0f + travelled) / 350.0f, 1.0f);
      EXPECT_NEAR(Alpha(c.hand), expectedAlpha, 1e-3) << "frame " << n;
    }
    EXPECT_EQ(Alpha(c.hand), 0.0f);  // a sweep ends invisible
    EXPECT_EQ(Object(c.hand).GetTransform().LocalPosition().y, y);
  }
}

TEST_F(TutorialBehaviourTest, TheSwipeLoopPausesHalfASecondReturnsAndWaitsFourSeconds) {
  Tutorial->StartTutorial(TutorialType::SwipeRightStart);
  Frames(65);
  float end = X("SwipeHandFromLeft");
  Frames(1);  // finished: the short pause begins
  EXPECT_FLOAT_EQ(Tutorial->_swipeStartPositionWait, 0.5f);
  Frames(29);
  EXPECT_EQ(X("SwipeHandFromLeft"), end);
  Frames(1);  // 0.5 s gone: back at the start, opaque, and the loop's pause
  EXPECT_EQ(X("SwipeHandFromLeft"), -350.0f);
  EXPECT_EQ(Alpha("SwipeHandFromLeft"), 1.0f);
  EXPECT_FLOAT_EQ(Tutorial->_animateWait, 4.0f);
  Frames(240);
  EXPECT_EQ(X("SwipeHandFromLeft"), -350.0f);
  Frames(2);  // the next sweep has begun
  EXPECT_GT(X("SwipeHandFromLeft"), -350.0f);
  EXPECT_LT(X("SwipeHandFromLeft"), -349.0f);
}

TEST_F(TutorialBehaviourTest, TheTapLoopPressesRingsAndPauses) {
  Tutorial->StartTutorial(TutorialType::TapInvertGravity);
  EXPECT_EQ(Get<engine::Text>("TutorialText").GetText(), "Tap to invert gravity");
  EXPECT_TRUE(Shown("TapHand"));
  EXPECT_FALSE(Shown("TapCircle"));
  EXPECT_FALSE(Shown("SwipeHandFromLeft"));
  EXPECT_FLOAT_EQ(Scale("TapHand"), 1.1f);
  EXPECT_FLOAT_EQ(Scale("TapCircle"), 0.3f);
  EXPECT_EQ(Alpha("TapCircle"), 0.0f);

  // Tap-on: the hand shrinks from 1.1 to 0.7 over 0.2 s; the phase ends on the first frame past it.
  const int tapOn = FramesToExceed(0.2f);
  Frames(6);
  EXPECT_NEAR(Scale("TapHand"), 1.1f - 0.4f * (6.0f / 12.0f), 1e-3);
  Frames(tapOn - 1 - 6);
  EXPECT_FALSE(Shown("TapCircle"));
  Frames(1);
  EXPECT_TRUE(Shown("TapCircle"));
  EXPECT_FLOAT_EQ(Scale("TapHand"), 0.7f);

  // Tap-off: over 0.5 s the ring grows from 0.3 to 2.2 and fades out, the hand grows back.
  Frames(15);
  float f = 15.0f / 30.0f;
  EXPECT_NEAR(Alpha("TapCircle"), 1.0f - f, 1e-3);
  EXPECT_NEAR(Scale("TapCircle"), 0.3f + 1.9f * f, 1e-3);
  EXPECT_NEAR(Scale("TapHand"), 0.7f + 0.4f * f, 1e-3);
  Frames(FramesToExceed(0.5f) - 15);
  EXPECT_FLOAT_EQ(Tutorial->_animateWait, 4.0f);
  EXPECT_EQ(Alpha("TapCircle"), 0.0f);
  EXPECT_FLOAT_EQ(Scale("TapHand"), 1.1f);

  // The pause: nothing moves, the ring stays active but transparent.
  Frames(240);
  EXPECT_TRUE(Shown("TapCircle"));
  EXPECT_EQ(Alpha("TapCircle"), 0.0f);
  EXPECT_FLOAT_EQ(Scale("TapHand"), 1.1f);
  Frames(3);  // the next press has begun
  EXPECT_LT(Scale("TapHand"), 1.1f);
  EXPECT_EQ(Alpha("TapCircle"), 0.0f);
}

TEST_F(TutorialBehaviourTest, StopFreezesAndHidesAndALaterStartBeginsAFreshLoop) {
  Tutorial->StartTutorial(TutorialType::SwipeRightStart);
  Frames(30);
  float x = X("SwipeHandFromLeft");
  Tutorial->StopTutorial();
  EXPECT_FALSE(Object("Tutorial").ActiveSelf());
  EXPECT_FALSE(Tutorial->IsAnimating());
  Frames(30);
  EXPECT_EQ(X("SwipeHandFromLeft"), x);

  Tutorial->StartTutorial(TutorialType::TapInvertGravity);
  EXPECT_TRUE(Object("Tutorial").ActiveSelf());
  EXPECT_FALSE(Shown("SwipeHandFromLeft"));
  Tutorial->StartTutorial(TutorialType::SwipeRightStart);  // a restart while running
  EXPECT_EQ(X("SwipeHandFromLeft"), -350.0f);
  Frames(1);
  EXPECT_NEAR(X("SwipeHandFromLeft"), -350.0f + 1.0f / 3.0f, 1e-3);
}

}  // namespace
