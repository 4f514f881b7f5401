/*
 * Turns a request to play a clip into a trace entry and, when sound is on and a backend exists, a
 * call to that backend.
 */
#include "platform/audio/audio_source.h"

#include "platform/scene/frame_context.h"
#include "platform/system/backend.h"
#include "platform/system/trace.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

void AudioSource::Reflect(FieldBinder& f) { f.Field("Volume", Volume); }

void AudioSource::PlayOneShot(const SoundClip& clip, float volumeScale) {
  bool soundOn = Frame().SoundOn();
  nlohmann::json fields = {{"clip", clip.Name}, {"volume", volumeScale}};
  if (!soundOn) fields["muted"] = true;
  // Traced before the early return, so muted plays and unset clips are recorded too.
  Trace::Emit("sound", std::move(fields));
  if (!clip.IsSet() || !soundOn) return;
  if (Backend* backend = Frame().GetBackend()) {
    backend->PlaySound(clip.Name, std::clamp(volumeScale * Volume, 0.0f, 1.0f));
  }
}

}  // namespace engine
