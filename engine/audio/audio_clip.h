#pragma once
/// Audio clip asset: mono float samples (-1..1) at `sampleRate` Hz, made by code
/// (see synth.h) or loaded; shared by every source that names it. A clip may be handed
/// the samples still being made (the game's own sounds are made while its window opens):
/// whatever reads them first waits for them, so every reader hears the same clip.
#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "engine/core/assets.h"

namespace engine::audio {

constexpr int kSampleRate = 44100;

class AudioClip : public Asset {
 public:
  AudioClip() = default;
  explicit AudioClip(std::vector<float> s, int rate = kSampleRate) : sampleRate(rate), samples_(std::move(s)) {}

  int sampleRate = kSampleRate;

  /// The samples, once made.
  const std::vector<float>& samples() const;
  /// Whether there is sound to play, without waiting: a clip being made counts as sound
  /// (the sounds made by code are never empty).
  bool hasSamples() const { return !made_.load(std::memory_order_acquire) || !samples().empty(); }
  void setSamples(std::vector<float> samples);
  /// The samples `making` will give; read from any thread, they are waited for once.
  void setSamples(std::future<std::vector<float>> making);

  int frames() const { return static_cast<int>(samples().size()); }
  /// Seconds.
  double length() const { return sampleRate > 0 ? static_cast<double>(samples().size()) / sampleRate : 0.0; }

 private:
  mutable std::mutex mutex_;
  mutable std::future<std::vector<float>> making_;
  mutable std::atomic<bool> made_{true};
  mutable std::vector<float> samples_;
};

}  // namespace engine::audio
