#include "engine/audio/engine_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine::audio {

namespace {
float along(float speed, float top) { return top > 0 && speed > 0 ? std::min(speed / top, 1.0f) : 0.0f; }
}  // namespace

float EngineTone::pitchAt(float speed, float throttle) const {
  return idlePitch + (topPitch - idlePitch) * along(speed, topSpeed) + throttlePitch * throttle;
}

float EngineTone::volumeAt(float speed, float throttle) const {
  return std::min(1.0f, idleVolume + (topVolume - idleVolume) * along(speed, topSpeed) + throttleVolume * throttle);
}

AudioSource* EngineSound::target() const {
  if (source.isSet()) return source.get();
  return gameObject().getComponent<AudioSource>();
}

// Shown again (a new level, a respawn): the first frame measures from where it is now,
// not from where it was hidden.
void EngineSound::onEnable() {
  haveLast_ = false;
  speed_ = 0;
  if (AudioSource* s = target()) {
    s->pitch = pitchAt(0);
    s->volume = volumeAt(0);
  }
}

void EngineSound::onUpdate() {
  const float dt = runtime().time().deltaTime();
  const Vec3 now = transform().position();
  if (dt <= 0) return;  // paused game: the hum holds its note
  if (haveLast_) {
    const float measured = glm::length(now - last_) / dt;
    // A teleport (placing the vehicle at a stop) is not speed.
    if (std::isfinite(measured) && measured < 200.0f) {
      const float k = smoothing > 0 ? 1.0f - std::exp(-dt / smoothing) : 1.0f;
      speed_ += (measured - speed_) * k;
    }
  }
  last_ = now;
  haveLast_ = true;
  if (AudioSource* s = target()) {
    s->pitch = pitchAt(speed_);
    s->volume = volumeAt(speed_);
  }
}

}  // namespace engine::audio
