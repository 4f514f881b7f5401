#pragma once
#include <string>
#include <vector>

namespace engine {

// The game's sound clips by name. They are synthesized by the project itself; nothing is
// downloaded. Scene files name clips, and a name not listed here is an error in the file.
class SoundLibrary {
 public:
  static const std::vector<std::string>& Names();
  static bool Has(const std::string& name);
  // The clip as mono samples in -1..1 at `sampleRate` per second; empty for an unknown name.
  static std::vector<float> Synthesize(const std::string& name, int sampleRate);
};

}  // namespace engine
