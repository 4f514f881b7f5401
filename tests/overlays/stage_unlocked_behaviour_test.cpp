/*
 * Drives the stage banner of the game-over prefab frame by frame and checks its caption and its
 * wobble. Each test calls ShowStageOpened, steps time with Frames and reads the tilt through Roll.
 * The expected tilt is 2 * sin(t / 0.2) degrees, with t counted from the latest show at 60 frames
 * a second.
 */
#include "overlays/stage_unlocked_behaviour.h"

#include "platform/ui/text.h"
#include "tests/support/level_ui_fixture.h"

#include <cmath>
#include <vector>

namespace {

class StageUnlockedBehaviourTest : public LevelUiFixture {
 protected:
  StageUnlockedBehaviourTest() {
    LoadPrefabs({"GameOverCanvas"});
    Object("GameOverPanel").SetActive(true);  // as the panel's opening leaves it
    Banner = CurrentScene().FindFirst<StageUnlockedBehaviour>(true);
    Frames(1);
  }

  // The banner's roll, degrees in (-180, 180].
  float Roll() {
    // A tilt of -2 can read back as 358; subtracting 360 keeps the sign that the tests compare.
    float z = Banner->GetTransform().EulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
  }

  StageUnlockedBehaviour* Banner = nullptr;
};

TEST_F(StageUnlockedBehaviourTest, ShowsTheNumberItIsGivenUnchanged) {
  struct Case {
    int stage;
    const char* text;
  };
  for (const auto& c : std::vector<Case>{{2, "Stage 2 unlocked"},
                                         {4, "Stage 4 unlocked"},
                                         {1, "Stage 1 unlocked"},
                                         {0, "Stage 0 unlocked"},
                                         {-3, "Stage -3 unlocked"},
                                         {12, "Stage 12 unlocked"}}) {
    // Zero and negative stages go through too: the banner neither clamps nor checks the number.
    Banner->ShowStageOpened(c.stage);
    EXPECT_TRUE(Banner->Object().ActiveInHierarchy());
    EXPECT_EQ(Banner->Text->GetText(), c.text);
  }
}

TEST_F(StageUnlockedBehaviourTest, WobblesBetweenMinusAndPlusTwoDegreesTowardsPlusFirst) {
  Banner->ShowStageOpened(2);
  EXPECT_EQ(Roll(), 0.0f);
  float seconds = 0.0f;
  float highest = 0.0f, lowest = 0.0f;
  // One cycle lasts 0.2 * 2π, about 1.26 s, so these 2 s pass both the peak and the trough.
  for (int frame = 1; frame <= 120; ++frame) {
    Frames(1);
    seconds += 1.0f / 60.0f;
    EXPECT_NEAR(Roll(), 2.0f * std::sin(seconds / 0.2f), 1e-3) << "frame " << frame;
    if (frame == 1) {
      EXPECT_GT(Roll(), 0.0f);
    }
    highest = std::max(highest, Roll());
    lowest = std::min(lowest, Roll());
  }
  EXPECT_NEAR(highest, 2.0f, 0.01f);
  EXPECT_NEAR(lowest, -2.0f, 0.01f);
}

TEST_F(StageUnlockedBehaviourTest, ShowingAgainRestartsFromZeroAndHidingStops) {
  Banner->ShowStageOpened(2);
  // Ten frames give 2 * sin(0.833), about 1.48 degrees, so the later zero proves a reset.
  Frames(10);
  EXPECT_GT(std::abs(Roll()), 1.0f);
  Banner->ShowStageOpened(3);
  EXPECT_EQ(Banner->Text->GetText(), "Stage 3 unlocked");
  EXPECT_EQ(Roll(), 0.0f);
  Frames(1);
  EXPECT_NEAR(Roll(), 2.0f * std::sin((1.0f / 60.0f) / 0.2f), 1e-3);

  Banner->HideStageOpened();
  EXPECT_FALSE(Banner->Object().ActiveSelf());
  EXPECT_FALSE(Banner->IsAnimating());
}

}  // namespace
