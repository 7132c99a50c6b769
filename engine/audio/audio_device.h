#pragma once
/// The sound card (SDL2 audio): a stereo float stream that the device's own thread plays
/// from a queue. At each frame's rendering step the game mixes just enough to keep
/// `leadSeconds` of sound queued, so the device always has sound to pull and a button
/// click is heard at most that long after its frame. The mixer itself stays on the main
/// thread with the components it reads. Headless runs open no device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/result.h"
#include "engine/core/subsystem.h"

namespace engine::audio {

struct AudioDeviceOptions {
  int sampleRate = kSampleRate;
  int channels = 2;
  /// Sound kept queued ahead of the device, seconds (0.02..0.5).
  double leadSeconds = 0.06;
};

class AudioDevice : public Subsystem {
 public:
  /// Opens the default output device (SDL_AUDIODRIVER picks the driver; "dummy" plays
  /// into nothing). Fails with one line when there is no usable device; the game then
  /// runs silent.
  static Result<std::unique_ptr<AudioDevice>> open(const AudioDeviceOptions& options = {});
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// Step 9: top the queue up.
  void render(Runtime& runtime) override { pump(runtime); }
  /// Mix and queue what the device will need next; returns the frames mixed.
  int pump(const Runtime& runtime);
  /// Frames waiting in the device queue.
  uint32_t queuedFrames() const;
  const std::string& driverName() const { return driver_; }
  SoftwareMixer& mixer() { return mixer_; }

 private:
  AudioDevice(uint32_t device, int sampleRate, int channels, double lead, std::string driver);

  uint32_t device_ = 0;
  SoftwareMixer mixer_;
  uint32_t leadFrames_;
  std::string driver_;
  std::vector<float> buffer_;
};

}  // namespace engine::audio
