#include "platform/audio/audio_source.h"

#include "platform/scene/engine.h"
#include "platform/system/backend.h"
#include "platform/system/trace.h"

#include <algorithm>

namespace engine {

void AudioSource::Reflect(FieldBinder& f) { f.Field("Volume", Volume); }

void AudioSource::PlayOneShot(const SoundClip& clip, float volumeScale) {
  Trace::Emit("sound", {{"clip", clip.Name}, {"volume", volumeScale}});
  if (!clip.IsSet()) return;
  if (Backend* backend = GetEngine().GetBackend()) {
    backend->PlaySound(clip.Name, std::clamp(volumeScale * Volume, 0.0f, 1.0f));
  }
}

}  // namespace engine
