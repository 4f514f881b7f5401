/*
 * Checks a tween that drives an image's alpha from a named boolean parameter, on one object that
 * carries both components. Each test sets a parameter or the colour, steps frames and reads the
 * alpha back. The frame counts decide whether it looks in mid-fade or past the end.
 */
#include "platform/render/animator.h"

#include "platform/ui/image.h"
#include "tests/support/engine_fixture.h"

#include <nlohmann/json.hpp>

namespace {

using engine::Animator;
using engine::Image;

class AnimatorTest : public EngineFixture {
 protected:
  void SetUp() override {
    Load({{"objects",
           {{{"name", "Fade"},
             {"components",
              {{"Image", {{"Color", {0.05, 0.07, 0.15, 0.0}}}},
               {"Animator", {{"Parameter", "Fade"}, {"Target", "Fade"}, {"Duration", 0.35}}}}}}}}});
    Frames(1);
  }
  float Alpha() { return Get<Image>("Fade").GetColor().a; }
};

TEST_F(AnimatorTest, FadeLandsExactlyOnOneAndStaysThere) {
  Get<Animator>("Fade").SetBool("Fade", true);
  EXPECT_TRUE(Get<Animator>("Fade").GetBool("Fade"));
  Frames(1);
  EXPECT_GT(Alpha(), 0.0f);
  EXPECT_LT(Alpha(), 1.0f);
  Frames(20);  // 0.35 s is 21 frames at 60 a second
  EXPECT_EQ(Alpha(), 1.0f);
  Frames(5);
  EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(AnimatorTest, FalseFadesBackExactlyToTheStart) {
  auto& animator = Get<Animator>("Fade");
  animator.SetBool("Fade", true);
  Frames(30);
  animator.SetBool("Fade", false);
  // Ten of the 21 frames back leave the alpha part way; the next 20 run past the end.
  Frames(10);
  EXPECT_GT(Alpha(), 0.0f);
  Frames(20);
  EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(AnimatorTest, AtRestItLeavesTheColourToTheGame) {
  // 0.5 is neither end of the fade, so a write by the resting animator would show.
  Get<Image>("Fade").SetColor({1, 1, 1, 0.5f});
  Frames(3);
  EXPECT_EQ(Alpha(), 0.5f);
}

TEST_F(AnimatorTest, OtherParametersDoNotDriveTheTween) {
  Get<Animator>("Fade").SetBool("Spin", true);
  Frames(30);
  EXPECT_EQ(Alpha(), 0.0f);
  EXPECT_FALSE(Get<Animator>("Fade").GetBool("Missing"));
}

}  // namespace
