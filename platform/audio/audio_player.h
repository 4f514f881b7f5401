#pragma once
#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>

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
  // The same on a thread of its own: opening a device takes from a few to a hundred
  // milliseconds (a failing ALSA open here), which the first frame need not wait for. Sounds
  // played before it is done are dropped. Call on the thread that started SDL's video.
  void OpenInBackground();
  // Why the device could not be opened, once the opening has finished (waiting for it with
  // `wait`); then nothing.
  std::optional<std::string> TakeFailure(bool wait = false);
  bool IsOpen() const { return _ready.load(std::memory_order_acquire); }
  // Volume 0..1.
  void Play(const std::string& clip, float volume);

 private:
  bool OpenDevice(std::string& reason);

  std::map<std::string, Mix_Chunk*> _clips;
  bool _open = false;                  // the device (written by the opening, read after it)
  std::atomic<bool> _ready{false};     // device open and clips loaded: Play may use them
  std::atomic<bool> _finished{false};  // the opening is over, whichever way it went
  std::string _failure;
  bool _failureTaken = false;
  std::thread _opening;
};

}  // namespace engine
