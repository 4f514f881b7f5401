#pragma once
#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <vector>

namespace engine {

// A burst of small glowing particles on request (a death, the goal, a portal). Particles are
// simulated in frame ticks with the frame's elapsed time; with LocalSpace they travel with the
// object (a ball's death burst follows the ball), otherwise they stay where they were emitted.
class ParticleEffect : public Component {
 public:
  Color Colour{1.0f};  // field "Color"
  static constexpr int MaxCount = 500;
  static constexpr float MaxLifetime = 10.0f;  // seconds
  static constexpr float MaxRate = 1000.0f;    // particles a second while repeating

  int Count = 24;
  float Speed = 3.0f;     // world units per second at emission
  float Lifetime = 0.8f;  // seconds
  float Size = 0.18f;     // world units
  float Gravity = 0.0f;   // world units per second squared, downwards
  bool LocalSpace = false;
  bool PlayOnStart = false;
  float RepeatSeconds = 0.0f;  // > 0: a new burst every so many seconds after the first (demos)

  void Reflect(FieldBinder& f) override;
  void Start() override;
  void FrameTick() override;

  void Play();
  void Stop();
  bool IsPlaying() const { return !_particles.empty(); }

  struct Particle {
    Vec3 Position;  // world, or local with LocalSpace
    Vec3 Velocity;
    float Age;
  };
  const std::vector<Particle>& Particles() const { return _particles; }
  Vec3 WorldPosition(const Particle& particle) const;

 private:
  float NextRandom();  // 0..1

  std::vector<Particle> _particles;
  unsigned _seed = 1;
  float _sinceBurst = 0.0f;  // seconds, for RepeatSeconds
  bool _repeating = false;
};

}  // namespace engine
