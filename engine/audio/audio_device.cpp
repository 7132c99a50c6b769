/*
 * Opens an SDL audio output and keeps it fed from the mixer by queueing samples rather than
 * through a callback. open() starts SDL audio and builds the device from the format actually
 * obtained. After that, each pump() measures what is still queued and mixes just enough to restore
 * the lead, so it has to be called regularly or the queue runs dry.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>

namespace engine::audio {

namespace {
constexpr int kMaxFramesPerPump = 22050;  // a stall must not make us mix seconds at once
}

Result<std::unique_ptr<AudioDevice>> AudioDevice::open(const AudioDeviceOptions& o) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return Error{std::string("no sound: SDL audio would not start (") + SDL_GetError() + ")"};
  SDL_AudioSpec want{};
  want.freq = std::clamp(o.sampleRate, 8000, 192000);
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(std::clamp(o.channels, 1, 8));
  want.samples = 512;
  want.callback = nullptr;  // queued: SDL_QueueAudio feeds the device
  SDL_AudioSpec got{};
  // Rate and channel count may differ on some cards; SDL converts the float format itself.
  const SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (id == 0) {
    std::string message = std::string("no sound: could not open an audio device (") + SDL_GetError() + ")";
    // Balances the SDL_InitSubSystem above; once a device exists, its destructor does this
    // instead.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Error{std::move(message)};
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  std::unique_ptr<AudioDevice> device(
      new AudioDevice(id, got.freq, got.channels, std::clamp(o.leadSeconds, 0.02, 0.5), driver ? driver : "?"));
  // SDL opens devices paused, so nothing plays until this call.
  SDL_PauseAudioDevice(id, 0);
  return device;
}

AudioDevice::AudioDevice(uint32_t device, int sampleRate, int channels, double lead, std::string driver)
    : device_(device),
      mixer_(sampleRate, channels),
      leadFrames_(static_cast<uint32_t>(lead * sampleRate)),
      driver_(std::move(driver)) {}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint32_t AudioDevice::queuedFrames() const {
  // SDL counts the queue in bytes; a stereo float frame takes 8.
  const auto bytesPerFrame = static_cast<uint32_t>(sizeof(float)) * static_cast<uint32_t>(mixer_.channels());
  return SDL_GetQueuedAudioSize(device_) / bytesPerFrame;
}

int AudioDevice::pump(const Runtime& runtime) {
  const uint32_t queued = queuedFrames();
  // Returning here also keeps the unsigned subtraction below from wrapping.
  if (queued >= leadFrames_) return 0;
  // At 48000 Hz a 0.5 s lead is 24000 frames, so an empty queue gets 22050 now and the rest on
  // later calls.
  const int frames = std::min(static_cast<int>(leadFrames_ - queued), kMaxFramesPerPump);
  buffer_.resize(static_cast<size_t>(frames) * static_cast<size_t>(mixer_.channels()));
  mixer_.mix(runtime, buffer_.data(), frames);
  if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float))) != 0) return 0;
  return frames;
}

}  // namespace engine::audio
