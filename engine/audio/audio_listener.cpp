#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/static_event.h"

namespace engine::audio {

namespace {
// Atomics: the audio device's thread reads them while the game sets them.
struct State {
  std::atomic<float> volume{1.0f};
  std::atomic<bool> paused{false};
  State() {
    detail::registerStaticReset([this] {
      volume = 1.0f;
      paused = false;
    });
  }
};
State& state() {
  static State s;
  return s;
}
}  // namespace

float AudioListener::volume() { return state().volume; }

void AudioListener::setVolume(float v) { state().volume = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

bool AudioListener::pause() { return state().paused; }

void AudioListener::setPause(bool paused) { state().paused = paused; }

}  // namespace engine::audio
