#pragma once
#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace engine {
class ParticleEffect;
class SceneObject;
}  // namespace engine
class GoalBoxSensorBehaviour;

// The goal box: when its sensor reports the main ball it plays its particles and raises GoalHit,
// every time the ball comes in (the level controller filters repeats).
class GoalBehaviour : public engine::Component {
 public:
  // Designer-set.
  engine::SceneObject* FrameTop = nullptr;
  engine::SceneObject* FrameBottom = nullptr;
  bool HideFrameTop = false;
  bool HideFrameBottom = false;
  engine::SceneObject* Sensor = nullptr;     // carries the GoalBoxSensorBehaviour
  engine::SceneObject* Particles = nullptr;  // carries the goal's particle effect

  engine::Event<> GoalHit;

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;

 private:
  void GoalBoxSensor_SensorHit();

  GoalBoxSensorBehaviour* _goalBoxSensorBehaviour = nullptr;
  engine::ParticleEffect* _particles = nullptr;
};
