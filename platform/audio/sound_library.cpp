/*
 * Builds short sound effects by arithmetic: a name selects a recipe, the recipe mixes tones and
 * noise into one growing buffer, and the result is scaled to a fixed peak. Layers add to what the
 * buffer already holds, so they may overlap. Names and the recipe table are separate lists, so a
 * new clip has to be entered in both.
 */
#include "platform/audio/sound_library.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace engine {
namespace {

constexpr float TwoPi = 6.2831853f;

// A short tone: a sine with a soft second harmonic, a 5 ms attack and an exponential decay,
// its pitch gliding from `fromHz` to `toHz`. Mixed into `out` starting at `startSeconds`.
struct Tone {
  float startSeconds = 0;
  float seconds = 0.2f;
  float fromHz = 440;
  float toHz = 440;
  float gain = 0.5f;
  float decay = 8.0f;  // per second
  float harmonic = 0.25f;
};

void AddTone(std::vector<float>& out, int rate, const Tone& tone) {
  size_t first = static_cast<size_t>(tone.startSeconds * static_cast<float>(rate));
  size_t count = static_cast<size_t>(tone.seconds * static_cast<float>(rate));
  // The buffer only grows here, so a layer that ends earlier than a previous one cuts nothing off.
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  float phase = 0;
  for (size_t i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    float along = t / tone.seconds;
    float hz = tone.fromHz + (tone.toHz - tone.fromHz) * along;
    // Phase is summed step by step because the pitch moves: sin(TwoPi * hz * t) with a glide from
    // 300 to 900 Hz would end sounding at 1500.
    phase += TwoPi * hz / static_cast<float>(rate);
    float attack = std::min(1.0f, t / 0.005f);
    // The tail is forced to zero over the last 10 % so every clip ends without a click.
    float release = std::min(1.0f, (1.0f - along) / 0.1f);
    float envelope = attack * release * std::exp(-tone.decay * t);
    out[first + i] += tone.gain * envelope * (std::sin(phase) + tone.harmonic * std::sin(2.0f * phase));
  }
}

// Soft filtered noise with a fading envelope: the whoosh of a portal or a burst.
void AddNoise(std::vector<float>& out, int rate, float startSeconds, float seconds, float gain, float smoothing) {
  size_t first = static_cast<size_t>(startSeconds * static_cast<float>(rate));
  size_t count = static_cast<size_t>(seconds * static_cast<float>(rate));
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  // The fixed seed gives the same noise on each run; the unsigned multiplication below wraps by
  // definition.
  unsigned seed = 12345;
  float low = 0;
  for (size_t i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The shift leaves 24 bits, which a float holds exactly; dividing by 2^23 gives 0 to 2, then
    // -1 to 1.
    float white = static_cast<float>(seed >> 8) / static_cast<float>(1u << 23) - 1.0f;
    // A one-pole low-pass: a smaller smoothing follows the noise more slowly, so 0.08 sounds
    // duller and quieter than 0.3.
    low += smoothing * (white - low);
    float along = static_cast<float>(i) / static_cast<float>(count);
    float envelope = std::sin(3.1415927f * along);  // swells and fades
    out[first + i] += gain * envelope * low;
  }
}

using Recipe = std::function<void(std::vector<float>&, int)>;

const std::map<std::string, Recipe>& Recipes() {
  // Built on first use; C++ guards this initialisation between threads, and clips may be
  // synthesized on the audio opening thread.
  static const std::map<std::string, Recipe> recipes = {
      {"portal",
       [](auto& out, int rate) {
         AddNoise(out, rate, 0.0f, 0.45f, 0.35f, 0.08f);
         // Values follow Tone's field order: start 0 s, length 0.45 s, 300 to 900 Hz, gain 0.3,
         // decay 4, harmonic 0.4.
         AddTone(out, rate, {0.0f, 0.45f, 300, 900, 0.3f, 4.0f, 0.4f});
       }},
      {"button",
       [](auto& out, int rate) {
         AddTone(out, rate, {0.0f, 0.18f, 660, 620, 0.6f, 14.0f, 0.3f});
       }},
      {"button-double",
       [](auto& out, int rate) {
         AddTone(out, rate, {0.0f, 0.12f, 660, 640, 0.55f, 16.0f, 0.3f});
         AddTone(out, rate, {0.13f, 0.16f, 880, 860, 0.55f, 14.0f, 0.3f});
       }},
      {"goal",
       [](auto& out, int rate) {
         // A rising major arpeggio that rings on.
         const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
         // Notes start 0.09 s apart and last 0.7 s, so they overlap and the clip runs 0.97 s.
         for (int i = 0; i < 4; ++i)
           AddTone(out, rate, {0.09f * static_cast<float>(i), 0.7f, notes[i], notes[i], 0.3f, 3.5f, 0.2f});
       }},
      {"gameover",
       [](auto& out, int rate) {
         AddTone(out, rate, {0.0f, 0.35f, 392, 370, 0.4f, 4.0f, 0.3f});
         AddTone(out, rate, {0.3f, 0.6f, 311, 262, 0.4f, 3.0f, 0.3f});
       }},
      {"gravity",
       [](auto& out, int rate) {
         AddTone(out, rate, {0.0f, 0.22f, 900, 300, 0.5f, 6.0f, 0.1f});
       }},
      {"helper-ball-die",
       [](auto& out, int rate) {
         AddNoise(out, rate, 0.0f, 0.2f, 0.3f, 0.3f);
         AddTone(out, rate, {0.0f, 0.25f, 500, 200, 0.35f, 8.0f, 0.2f});
       }},
      {"ui-click",
       [](auto& out, int rate) {
         AddTone(out, rate, {0.0f, 0.06f, 1400, 1200, 0.5f, 40.0f, 0.0f});
       }},
  };
  return recipes;
}

}  // namespace

const std::vector<std::string>& SoundLibrary::Names() {
  static const std::vector<std::string> names = {"portal",   "button",  "button-double",   "goal",
                                                 "gameover", "gravity", "helper-ball-die", "ui-click"};
  return names;
}

bool SoundLibrary::Has(const std::string& name) {
  auto& names = Names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<float> SoundLibrary::Synthesize(const std::string& name, int sampleRate) {
  std::vector<float> samples;
  auto recipe = Recipes().find(name);
  // Rejected before the recipe runs, since a negative rate would break the conversions to size_t.
  if (recipe == Recipes().end() || sampleRate <= 0) return samples;
  recipe->second(samples, sampleRate);
  float peak = 0;
  for (float sample : samples) peak = std::max(peak, std::abs(sample));
  // Normalised to a common loudness; the game's volume scales do the rest.
  if (peak > 0) {
    // A peak of 1.6 is halved and one of 0.4 doubled, so recipe gains set only the balance between
    // layers. Silence skips this, avoiding a division by zero.
    for (float& sample : samples) sample *= 0.8f / peak;
  }
  return samples;
}

}  // namespace engine
