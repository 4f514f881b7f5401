/*
 * Moves _progress linearly between 0 and 1 and writes the matching alpha into the target's colour.
 * SetBool only records a value; FrameTick reads it and takes the step. A reversal midway therefore
 * continues from the current alpha.
 */
#include "platform/render/animator.h"

#include "platform/scene/field_binder.h"
#include "platform/ui/image.h"

#include <algorithm>

namespace engine {

void Animator::Reflect(FieldBinder& f) {
  f.Field("Parameter", Parameter);
  f.Field("Target", Target);
  f.Field("FromAlpha", FromAlpha);
  f.Field("ToAlpha", ToAlpha);
  f.Field("Duration", Duration);
  f.Field("InitialValue", InitialValue);
  f.Field("StartProgress", StartProgress);
}

void Animator::Start() {
  // try_emplace keeps a value SetBool stored before Start ran; InitialValue only fills a gap.
  _parameters.try_emplace(Parameter, InitialValue);
  _progress = std::clamp(StartProgress, 0.0f, 1.0f);
  if (_progress > 0.0f) ApplyAlpha();
}

void Animator::SetBool(const std::string& name, bool value) { _parameters[name] = value; }

bool Animator::GetBool(const std::string& name) const {
  auto found = _parameters.find(name);
  return found != _parameters.end() && found->second;
}

void Animator::FrameTick() {
  float goal = GetBool(Parameter) ? 1.0f : 0.0f;
  if (_progress == goal) return;  // at rest: leave the image's colour to the game
  float step = Duration > 0.0f ? DeltaTime() / Duration : 1.0f;
  // With Duration 0.4 and a 0.1 s frame the step is 0.25; from 0.9, min gives exactly 1, which the
  // equality test above needs in order to stop.
  _progress = goal > _progress ? std::min(goal, _progress + step) : std::max(goal, _progress - step);
  ApplyAlpha();
}

void Animator::ApplyAlpha() {
  if (!Target) return;
  // The end values are assigned, not interpolated, so a wait for an alpha of exactly 1 ends.
  float alpha = _progress >= 1.0f   ? ToAlpha
                : _progress <= 0.0f ? FromAlpha
                                    : FromAlpha + (ToAlpha - FromAlpha) * _progress;
  Color colour = Target->GetColor();
  colour.a = alpha;
  Target->SetColor(colour);
}

}  // namespace engine
