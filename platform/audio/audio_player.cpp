#include "platform/audio/audio_player.h"

#include "platform/audio/sound_library.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef QUILLMERE_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {
namespace {

constexpr int SampleRate = 44100;

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A mono 16-bit WAV file in memory; SDL_mixer converts it to the device's format on loading.
std::vector<uint8_t> WavFile(const std::vector<float>& samples) {
  std::vector<uint8_t> wav;
  auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  for (char c : std::string("RIFF")) wav.push_back(static_cast<uint8_t>(c));
  PutLittleEndian(wav, 36 + dataBytes, 4);
  for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<uint8_t>(c));
  PutLittleEndian(wav, 16, 4);
  PutLittleEndian(wav, 1, 2);  // PCM
  PutLittleEndian(wav, 1, 2);  // mono
  PutLittleEndian(wav, SampleRate, 4);
  PutLittleEndian(wav, SampleRate * 2, 4);
  PutLittleEndian(wav, 2, 2);
  PutLittleEndian(wav, 16, 2);
  for (char c : std::string("data")) wav.push_back(static_cast<uint8_t>(c));
  PutLittleEndian(wav, dataBytes, 4);
  for (float sample : samples) {
    auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    PutLittleEndian(wav, static_cast<uint16_t>(value), 2);
  }
  return wav;
}

#ifdef QUILLMERE_HAVE_ALSA
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound card ALSA prints its own lines on stderr while SDL tries its devices; the one
// that counts comes back from SDL as the reason, and the caller says it once.
void SilenceAudioLibraries() {
#ifdef QUILLMERE_HAVE_ALSA
  snd_lib_error_set_handler(IgnoreAlsaMessage);
#endif
}

}  // namespace

AudioPlayer::~AudioPlayer() {
  if (_opening.joinable()) _opening.join();
  if (_open) {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : _clips) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
  // The subsystem stays up: SDL's ALSA backend ends its device-watching thread only at that
  // thread's next poll, which held the game's exit up to 100 ms. The player goes with the window
  // at the end of the run, and the thread with the process.
}

bool AudioPlayer::Open(std::string& reason) {
  SilenceAudioLibraries();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
    _finished.store(true, std::memory_order_release);
    return false;
  }
  bool opened = OpenDevice(reason);
  _failure = opened ? "" : reason;
  _finished.store(true, std::memory_order_release);
  return opened;
}

void AudioPlayer::OpenInBackground() {
  SilenceAudioLibraries();
  // SDL counts its subsystems without a lock: the subsystem starts here, on the thread that
  // started the others, and only the device and the clips are left to the thread.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    _failure = SDL_GetError();
    _finished.store(true, std::memory_order_release);
    return;
  }
#ifdef __EMSCRIPTEN__
  // The browser build has no threads; a page's audio context opens at once anyway.
  OpenDevice(_failure);
  _finished.store(true, std::memory_order_release);
#else
  _opening = std::thread([this] {
    OpenDevice(_failure);
    _finished.store(true, std::memory_order_release);
    // SDL frees what it keeps per thread (its error text) only for threads it started itself.
    SDL_TLSCleanup();
  });
#endif
}

bool AudioPlayer::OpenDevice(std::string& reason) {
  if (Mix_OpenAudio(SampleRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    reason = Mix_GetError();
    return false;
  }
  _open = true;
  Mix_AllocateChannels(16);
  for (const auto& name : SoundLibrary::Names()) {
    std::vector<uint8_t> wav = WavFile(SoundLibrary::Synthesize(name, SampleRate));
    if (Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1)) {
      _clips[name] = chunk;
    }
  }
  _ready.store(true, std::memory_order_release);
  return true;
}

std::optional<std::string> AudioPlayer::TakeFailure(bool wait) {
  if (_failureTaken) return std::nullopt;
  if (wait && _opening.joinable()) _opening.join();
  if (!_finished.load(std::memory_order_acquire)) return std::nullopt;
  if (_opening.joinable()) _opening.join();
  _failureTaken = true;
  if (_ready.load(std::memory_order_acquire)) return std::nullopt;
  return _failure;
}

void AudioPlayer::Play(const std::string& clip, float volume) {
  if (!_ready.load(std::memory_order_acquire)) return;
  auto found = _clips.find(clip);
  if (found == _clips.end()) return;
  // A free channel takes the volume before it starts; with all 16 busy the sound is dropped.
  int channel = Mix_GroupAvailable(-1);
  if (channel < 0) return;
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  Mix_PlayChannel(channel, found->second, 0);
}

}  // namespace engine
