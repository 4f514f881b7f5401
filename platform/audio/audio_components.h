#pragma once

namespace engine {

class ComponentRegistry;

// Registers the audio layer's components (the audio source) under their class names; the engine calls it for every
// engine it builds.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
