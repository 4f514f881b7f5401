#pragma once
#include "platform/scene/component.h"

#include <map>
#include <string>

namespace engine {

class Image;

// A small animation controller: boolean parameters set by code, and one tween they drive.
// While the parameter named Parameter is true, Target's alpha moves from FromAlpha to ToAlpha
// over Duration seconds of frame time (back again while false). It lands exactly on the end value,
// so code can wait for an alpha of exactly 1. Enough for a full-screen fade.
class Animator : public Component {
 public:
  std::string Parameter = "Fade";
  Image* Target = nullptr;
  float FromAlpha = 0.0f;
  float ToAlpha = 1.0f;
  float Duration = 0.4f;      // seconds
  bool InitialValue = false;  // the parameter's value when the scene starts
  // Where the tween stands when the scene starts, 0 (FromAlpha) to 1 (ToAlpha). A fade image
  // starting at 1 with the parameter false opens the scene opaque and fades it in.
  float StartProgress = 0.0f;

  void Reflect(FieldBinder& f) override;
  void Start() override;
  void FrameTick() override;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;

 private:
  void ApplyAlpha();

  std::map<std::string, bool> _parameters;
  float _progress = 0.0f;  // 0 at FromAlpha, 1 at ToAlpha
};

}  // namespace engine
