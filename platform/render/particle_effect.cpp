#include "platform/render/particle_effect.h"

#include "platform/scene/field_binder.h"
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleEffect::Reflect(FieldBinder& f) {
  f.Field("Color", Colour);
  f.Field("Count", Count);
  f.Field("Speed", Speed);
  f.Field("Lifetime", Lifetime);
  f.Field("Size", Size);
  f.Field("Gravity", Gravity);
  f.Field("LocalSpace", LocalSpace);
  f.Field("PlayOnStart", PlayOnStart);
  f.Field("RepeatSeconds", RepeatSeconds);
  // Bounds far above any effect of the game that keep a scene from asking for millions of live
  // particles: at most MaxCount a burst, MaxLifetime seconds each, MaxRate a second repeated.
  f.Check("Count", Count >= 0 && Count <= MaxCount, "0 to 500 particles a burst");
  f.Check("Lifetime", Lifetime >= 0.0f && Lifetime <= MaxLifetime, "0 to 10 seconds");
  f.Check("Size", Size >= 0.0f, "a size of 0 or more");
  f.Check("RepeatSeconds",
          RepeatSeconds == 0.0f || (RepeatSeconds > 0.0f && static_cast<float>(Count) / RepeatSeconds <= MaxRate),
          "0 (no repeat) or seconds between bursts of at most 1000 particles a second");
}

void ParticleEffect::Start() {
  if (PlayOnStart) Play();
}

void ParticleEffect::FrameTick() {
  float seconds = DeltaTime();
  if (_repeating && RepeatSeconds > 0.0f) {
    _sinceBurst += seconds;
    if (_sinceBurst >= RepeatSeconds) Play();
  }
  if (_particles.empty()) return;
  Vec3 fall(0.0f, -Gravity, 0.0f);
  for (auto& particle : _particles) {
    particle.Age += seconds;
    particle.Velocity += fall * seconds;
    particle.Position += particle.Velocity * seconds;
  }
  std::erase_if(_particles, [this](const Particle& particle) { return particle.Age >= Lifetime; });
}

float ParticleEffect::NextRandom() {
  // A small LCG: bursts look the same on every run, which keeps screenshots comparable.
  _seed = _seed * 1664525u + 1013904223u;
  return static_cast<float>(_seed >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::Play() {
  _repeating = true;
  _sinceBurst = 0.0f;
  Vec3 origin = LocalSpace ? Vec3(0.0f) : GetTransform().Position();
  for (int i = 0; i < std::max(Count, 0); ++i) {
    // Uniform on the sphere, at 60 % to 100 % of the speed so the burst has depth.
    float z = 2.0f * NextRandom() - 1.0f;
    float angle = 6.2831853f * NextRandom();
    float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vec3 direction(ring * std::cos(angle), ring * std::sin(angle), z);
    float speed = Speed * (0.6f + 0.4f * NextRandom());
    _particles.push_back({origin, direction * speed, 0.0f});
  }
}

void ParticleEffect::Stop() {
  _particles.clear();
  _repeating = false;
}

Vec3 ParticleEffect::WorldPosition(const Particle& particle) const {
  if (!LocalSpace) return particle.Position;
  return Vec3(GetTransform().LocalToWorld() * Vec4(particle.Position, 1.0f));
}

}  // namespace engine
