/*
 * Turns a report from the red pad's sensor into a press: the pads swap, the linked doors start to
 * open and ButtonHit is raised. Start makes the subscription, so no press gets through before it.
 * _isOff lets one press through, and further reports do nothing until Reset restores the pads and
 * doors.
 */
#include "actors/button_behaviour.h"

#include "actors/button_sensor_behaviour.h"
#include "actors/door_behaviour.h"
#include "platform/scene/field_binder.h"
#include "platform/scene/scene_object.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

void ButtonBehaviour::Reflect(engine::FieldBinder& f) {
  f.Field("RedButton", RedButton, engine::Require<ButtonSensorBehaviour>());
  f.Field("GreenButton", GreenButton, engine::Require<>());
  f.Field("Doors", Doors);
  f.Field("RedParticles", RedParticles);
  f.Field("GreenParticles", GreenParticles);
}

void ButtonBehaviour::Start() {
  _isOff = true;
  _buttonSensor = RedButton ? RedButton->GetComponent<ButtonSensorBehaviour>() : nullptr;
  if (_buttonSensor) _buttonSensor->ButtonHit.Subscribe(this, &ButtonBehaviour::ButtonSensor_ButtonHit);
  FitParticlesToSideWall();
}

// A button standing on a side wall (turned about 90 or 270 degrees about z) gets flatter bursts.
void ButtonBehaviour::FitParticlesToSideWall() {
  float z = GetTransform().EulerAngles().z;
  // The margin of one degree absorbs rounding in the Euler angles: 89.5 counts as a side wall, 88
  // does not.
  bool onSideWall = (z > 89.0f && z < 91.0f) || (z > 269.0f && z < 271.0f);
  if (!onSideWall) return;
  for (auto* particles : {RedParticles, GreenParticles}) {
    if (particles) particles->GetTransform().SetLocalScale({0.3f, 1.0f, 1.0f});
  }
}

void ButtonBehaviour::ButtonSensor_ButtonHit() {
  if (!_isOff) return;
  _isOff = false;
  // Hiding the red pad switches its sensor off with it.
  ShowPad(RedButton, false);
  ShowPad(GreenButton, true);
  for (auto* door : Doors) {
    if (door) door->Open();
  }
  engine::Trace::Emit("button-hit", {{"button", Object().Name()}});
  // Raised last, so handlers find the pads swapped and the doors already told to open.
  ButtonHit.Raise(this);
}

// Does not look at _isOff, so a button that was never pressed also resets its doors.
void ButtonBehaviour::Reset() {
  _isOff = true;
  ShowPad(RedButton, true);
  ShowPad(GreenButton, false);
  for (auto* door : Doors) {
    if (door) door->Reset();
  }
}

void ButtonBehaviour::ShowPad(engine::SceneObject* pad, bool shown) {
  if (pad) pad->SetActive(shown);
}
