#include "platform/audio/audio_source.h"

#include "platform/audio/sound_library.h"
#include "support/engine_fixture.h"

namespace {

using engine::AudioSource;

class AudioSourceTest : public EngineFixture {};

TEST_F(AudioSourceTest, HeadlessPlayIsAcceptedAndTraced) {
  Load({{"objects", {{{"name", "Level"}, {"components", {{"AudioSource", {{"Volume", 0.5}}}}}}}}});
  Frames(1);
  auto& source = Get<AudioSource>("Level");
  source.PlayOneShot({"goal"}, 0.15f);
  source.PlayOneShot({"gravity"});
  auto lines = TraceLines("sound");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["clip"], "goal");
  EXPECT_NEAR(lines[0]["volume"].get<double>(), 0.15, 1e-6);
  EXPECT_EQ(lines[1]["clip"], "gravity");
  EXPECT_NEAR(lines[1]["volume"].get<double>(), 1.0, 1e-6);
}

TEST_F(AudioSourceTest, EveryClipOfTheLibrarySynthesizesToSound) {
  for (const auto& name : engine::SoundLibrary::Names()) {
    auto samples = engine::SoundLibrary::Synthesize(name, 44100);
    ASSERT_GT(samples.size(), 44100u / 20) << name;  // at least 50 ms
    float peak = 0;
    for (float sample : samples) peak = std::max(peak, std::abs(sample));
    EXPECT_GT(peak, 0.05f) << name;
    EXPECT_LE(peak, 1.0f) << name;
    // Ends in silence, so no click.
    EXPECT_LT(std::abs(samples.back()), 0.01f) << name;
  }
  EXPECT_TRUE(engine::SoundLibrary::Synthesize("nope", 44100).empty());
}

}  // namespace
