#pragma once
#include "platform/scene/component.h"
#include "platform/scene/field_binder.h"

namespace engine {

// Plays sound clips once, at a volume scale in 0..1 times Volume. Without an audio device (or
// headless) every call is accepted and silent. Each play traces `sound` with `clip` and `volume`,
// and `muted` when the engine's sound gate keeps it silent.
class AudioSource : public Component {
 public:
  float Volume = 1.0f;

  void Reflect(FieldBinder& f) override;
  void PlayOneShot(const SoundClip& clip, float volumeScale = 1.0f);
};

}  // namespace engine
