#pragma once
#include <map>
#include <string>

struct Mix_Chunk;

namespace engine {

// SDL_mixer with the game's clips synthesized once at opening. Without an audio device it stays
// closed and every Play is silently accepted.
class AudioPlayer {
 public:
  AudioPlayer() = default;
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;
  ~AudioPlayer();

  // False (and silent from then on) when there is no device; `reason` says why.
  bool Open(std::string& reason);
  bool IsOpen() const { return _open; }
  // Volume 0..1.
  void Play(const std::string& clip, float volume);

 private:
  std::map<std::string, Mix_Chunk*> _clips;
  bool _open = false;
};

}  // namespace engine
