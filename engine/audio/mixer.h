#pragma once
/// The software mixer: sums every live audio source of a runtime (its clip and its
/// one-shots, each at the source's gain and its mixer group's gain) into interleaved float
/// frames, times the listener's master volume, limited to -1..1. While the listener is
/// paused it writes silence and no voice advances. Runs on the main thread.
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {
class Runtime;
}

namespace engine::audio {

class AudioSource;

class SoftwareMixer {
 public:
  explicit SoftwareMixer(int sampleRate = kSampleRate, int channels = 2);

  /// Overwrite `out` (frames x channels floats) with the next `frames` of sound.
  void mix(const Runtime& rt, float* out, int frames);
  std::vector<float> mix(const Runtime& rt, int frames);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  /// Largest magnitude written by the last mix, after the limiter.
  float lastPeak() const { return peak_; }
  /// Voices mixed by the last mix.
  int lastVoiceCount() const { return voices_; }

 private:
  void mixSource(AudioSource& source, int frames);
  std::vector<float> scratch_;  // mono sum of one mix
  int sampleRate_;
  int channels_;
  float peak_ = 0;
  int voices_ = 0;
};

}  // namespace engine::audio
