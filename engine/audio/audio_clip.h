#pragma once
/// Audio clip asset: mono float samples (-1..1) at `sampleRate` Hz, made by code
/// (see synth.h) or loaded; shared by every source that names it.
#include <vector>

#include "engine/core/assets.h"

namespace engine::audio {

constexpr int kSampleRate = 44100;

class AudioClip : public Asset {
 public:
  AudioClip() = default;
  explicit AudioClip(std::vector<float> s, int rate = kSampleRate) : samples(std::move(s)), sampleRate(rate) {}

  std::vector<float> samples;
  int sampleRate = kSampleRate;

  int frames() const { return static_cast<int>(samples.size()); }
  /// Seconds.
  double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

}  // namespace engine::audio
