/*
 * Checks that one-shot sounds are traced, that they reach the backend only while the sound gate is
 * open, and that the library's clips synthesize to audible samples. The first two tests load a
 * scene with one AudioSource, run a frame and play through it, then read the result from the
 * fixture's trace lines or from a backend that counts. The last one needs no scene and works on
 * raw samples.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/sound_library.h"
#include "platform/system/backend.h"
#include "tests/support/engine_fixture.h"

#include <nlohmann/json.hpp>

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
  // The traced volume is the call's own: 0.15, not 0.15 * 0.5 = 0.075 with the component's Volume,
  // and 1 where the call gives none.
  EXPECT_NEAR(lines[0]["volume"].get<double>(), 0.15, 1e-6);
  EXPECT_EQ(lines[1]["clip"], "gravity");
  EXPECT_NEAR(lines[1]["volume"].get<double>(), 1.0, 1e-6);
}

// A backend that only counts what it is asked to play.
struct CountingBackend : engine::Backend {
  int plays = 0;
  bool Open(std::string&) override { return true; }
  void PollEvents(engine::Input&) override {}
  void Render(engine::Scene&) override {}
  bool CloseRequested() const override { return false; }
  bool SaveScreenshot(const std::string&, std::string&) override { return false; }
  bool IsHeadless() const override { return true; }
  void PlaySound(const std::string&, float) override { ++plays; }
};

TEST_F(AudioSourceTest, TheSoundGateSilencesEveryPlay) {
  CountingBackend backend;
  Engine().SetBackend(&backend);
  bool soundOn = false;
  Engine().SetSoundGate([&soundOn] { return soundOn; });
  Load({{"objects", {{{"name", "Level"}, {"components", {{"AudioSource", nlohmann::json::object()}}}}}}});
  Frames(1);
  auto& source = Get<AudioSource>("Level");
  source.PlayOneShot({"goal"});
  EXPECT_EQ(backend.plays, 0);
  // A muted play still leaves a trace line. The default of false makes a missing key fail here.
  EXPECT_TRUE(TraceLines("sound").back().value("muted", false));
  soundOn = true;  // asked at every play, so a change in the options counts at once
  source.PlayOneShot({"goal"});
  EXPECT_EQ(backend.plays, 1);
  EXPECT_FALSE(TraceLines("sound").back().contains("muted"));
  // The engine holds a pointer to a local of this test, so it is taken back before that local
  // goes.
  Engine().SetBackend(nullptr);
}

TEST_F(AudioSourceTest, EveryClipOfTheLibrarySynthesizesToSound) {
  for (const auto& name : engine::SoundLibrary::Names()) {
    auto samples = engine::SoundLibrary::Synthesize(name, 44100);
    // 44100 / 20 = 2205 samples. It asserts because samples.back() below needs a sample to read.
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
