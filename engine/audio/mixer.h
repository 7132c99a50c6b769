#pragma once
/// The software mixer: sums every live audio source of a runtime (its clip and its
/// one-shots, each at the source's gain and its mixer group's gain) into interleaved float
/// frames, times the listener's master volume, limited to -1..1. While a one-shot plays on
/// a source outside every ducking group, sources of ducking groups glide down to their
/// ducked level (in 15 ms) and back (in 200 ms) after it. While the listener is paused it
/// writes silence and no voice advances. Runs on the main thread.
#include <cstdint>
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
  /// How far ducking groups are ducked at the end of the last mix: 0 not at all .. 1 fully.
  float duckLevel() const { return duck_; }

 private:
  void mixSource(AudioSource& source, float* into, int frames);
  std::vector<AudioSource*> sources_;
  // What the list above was made from: it holds while neither changes.
  const Runtime* sourcesOf_ = nullptr;
  uint64_t sourcesAt_ = 0;
  std::vector<float> scratch_;  // mono sum of one mix
  std::vector<float> ducked_;   // one ducking source, before its duck gain
  std::vector<float> levels_;   // duck level of each frame of this mix
  float duck_ = 0;
  int sampleRate_;
  int channels_;
  float peak_ = 0;
  int voices_ = 0;
};

}  // namespace engine::audio
