#include "engine/audio/audio_clip.h"

namespace engine::audio {

const std::vector<float>& AudioClip::samples() const {
  if (!made_.load(std::memory_order_acquire)) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!made_.load(std::memory_order_relaxed)) {
      samples_ = making_.get();
      made_.store(true, std::memory_order_release);
    }
  }
  return samples_;
}

void AudioClip::setSamples(std::vector<float> samples) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // A clip still being made is made to the end first: its thread writes nothing of ours,
  // but it must not outlive the clip unwaited.
  if (making_.valid()) making_.wait();
  making_ = {};
  samples_ = std::move(samples);
  made_.store(true, std::memory_order_release);
}

void AudioClip::setSamples(std::future<std::vector<float>> making) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (making_.valid()) making_.wait();
  making_ = std::move(making);
  made_.store(false, std::memory_order_release);
}

}  // namespace engine::audio
