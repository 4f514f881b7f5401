/*
 * Checks bursts of particles: when they start, how they fly and when they end. The scenes hold one
 * emitter at (1, 2, 3), with start mode, space and gravity chosen by each test. Frames advance the
 * flight, and the tests read the particles or IsPlaying() afterwards.
 */
#include "platform/render/particle_effect.h"

#include "tests/support/engine_fixture.h"

#include <nlohmann/json.hpp>

#include <glm/gtx/norm.hpp>

namespace {

using engine::ParticleEffect;

// Gravity is 0 unless a test asks for it, so the distance flown depends on speed and time alone.
nlohmann::json BurstScene(bool playOnStart, bool localSpace, float gravity = 0.0f) {
  return {{"objects",
           {{{"name", "Burst"},
             {"position", {1, 2, 3}},
             {"components",
              {{"ParticleEffect",
                {{"Count", 16},
                 {"Speed", 3.0},
                 {"Lifetime", 0.5},
                 {"Gravity", gravity},
                 {"PlayOnStart", playOnStart},
                 {"LocalSpace", localSpace},
                 {"Color", "#ffc94a"}}}}}}}}};
}

class ParticleEffectTest : public EngineFixture {};

TEST_F(ParticleEffectTest, PlayOnStartEmitsOneBurstOfCountAtTheObject) {
  Load(BurstScene(true, false));
  Frames(1);
  auto& effect = Get<ParticleEffect>("Burst");
  ASSERT_EQ(effect.Particles().size(), 16u);
  for (const auto& particle : effect.Particles()) {
    // One frame of flight at 60 % to 100 % of 3 units a second.
    float travelled = glm::length(particle.Position - engine::Vec3(1, 2, 3));
    // At 60 frames a second this is between 0.03 and 0.05 units, with a small margin for rounding.
    EXPECT_GT(travelled, 0.6f * 3.0f * FrameSeconds - 1e-4f);
    EXPECT_LT(travelled, 3.0f * FrameSeconds + 1e-4f);
  }
}

TEST_F(ParticleEffectTest, ParticlesMoveOutwardAndExpireAfterTheirLifetime) {
  Load(BurstScene(false, false));
  Frames(1);
  auto& effect = Get<ParticleEffect>("Burst");
  EXPECT_FALSE(effect.IsPlaying());
  effect.Play();
  effect.Play();  // a second request adds a second burst
  // No frame has run since Play(), so both bursts of 16 must exist as soon as the calls return.
  EXPECT_EQ(effect.Particles().size(), 32u);
  Frames(10);
  float nearest = 1e9f;
  for (const auto& particle : effect.Particles())
    nearest = std::min(nearest, glm::length(particle.Position - engine::Vec3(1, 2, 3)));
  // The slowest particle flies 0.6 * 3 * 10 / 60 = 0.3 units in ten frames.
  EXPECT_GT(nearest, 0.6f * 3.0f * 10 * FrameSeconds - 1e-3f);
  Frames(20);  // 30 frames: half a second
  EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(ParticleEffectTest, GravityPullsTheBurstDown) {
  Load(BurstScene(true, false, 20.0f));
  // A third of a second is within the lifetime of 0.5, and a pull of 20 makes a fall of about 20 /
  // 2 / 9 = 1.1 units, just past the one unit asked for below.
  Frames(20);
  auto& effect = Get<ParticleEffect>("Burst");
  // An empty burst would make the mean a division by zero.
  ASSERT_FALSE(effect.Particles().empty());
  float meanHeight = 0;
  for (const auto& particle : effect.Particles()) meanHeight += particle.Position.y;
  meanHeight /= static_cast<float>(effect.Particles().size());
  EXPECT_LT(meanHeight, 2.0f - 1.0f);
}

TEST_F(ParticleEffectTest, LocalSpaceBurstFollowsItsObject) {
  Load(BurstScene(true, true));
  Frames(1);
  auto& effect = Get<ParticleEffect>("Burst");
  auto before = effect.WorldPosition(effect.Particles().front());
  // No frame runs between the two readings, so the difference is the object's own move from x = 1
  // to 11 and no flight is mixed in.
  Object("Burst").GetTransform().SetPosition({11, 2, 3});
  auto after = effect.WorldPosition(effect.Particles().front());
  EXPECT_NEAR(after.x - before.x, 10.0f, 1e-4f);
}

TEST_F(ParticleEffectTest, StopClearsTheBurst) {
  Load(BurstScene(true, false));
  Frames(1);
  auto& effect = Get<ParticleEffect>("Burst");
  // After one frame the burst has most of its half second left, so only Stop() can have ended it.
  effect.Stop();
  EXPECT_FALSE(effect.IsPlaying());
}

}  // namespace
