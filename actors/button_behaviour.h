#pragma once
#include "platform/scene/component.h"
#include "platform/scene/event.h"

#include <vector>

namespace engine {
class SceneObject;
}
class ButtonSensorBehaviour;
class DoorBehaviour;

// A floor button: a ball rolling onto its red pad turns it green and opens every linked door. It
// stays pressed until Reset (the level's restart), which also shuts its doors.
class ButtonBehaviour : public engine::Component {
 public:
  // Designer-set.
  engine::SceneObject* RedButton = nullptr;    // the unpressed pad, with the ButtonSensorBehaviour
  engine::SceneObject* GreenButton = nullptr;  // the pressed pad
  std::vector<DoorBehaviour*> Doors;           // the doors it opens, if any
  engine::SceneObject* RedParticles = nullptr;
  engine::SceneObject* GreenParticles = nullptr;

  // Raised once per press.
  engine::Event<> ButtonHit;

  void Reflect(engine::FieldBinder& f) override;
  void Start() override;

  // Unpressed again, and every linked door shut at once.
  void Reset();

  bool IsOff() const { return _isOff; }

 private:
  void ButtonSensor_ButtonHit();
  void FitParticlesToSideWall();
  void ShowPad(engine::SceneObject* pad, bool shown);

  bool _isOff = true;
  ButtonSensorBehaviour* _buttonSensor = nullptr;
};
