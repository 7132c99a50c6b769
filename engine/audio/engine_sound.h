#pragma once
/// Engine hum of a vehicle: sets the pitch and volume of the audio source on its object
/// from how fast the object moves (metres per game second, measured from its world
/// position each frame, smoothed), from `idlePitch` standing still to `topPitch` at
/// `topSpeed` and beyond. Works with any way of moving the vehicle.
#include "engine/audio/audio_source.h"
#include "engine/core/math.h"

namespace engine::audio {

/// How a hum's note follows the driving: pitch and volume rise from idle to top as the
/// speed goes from 0 to `topSpeed`, and the throttle (0..1) adds its own on top, since an
/// engine that works sounds harder than one that rolls.
struct EngineTone {
  float idlePitch, topPitch, idleVolume, topVolume, topSpeed;
  float throttlePitch = 0, throttleVolume = 0;
  float pitchAt(float speed, float throttle = 0) const;
  /// At most 1.
  float volumeAt(float speed, float throttle = 0) const;
};

class EngineSound : public Component {
 public:
  /// The source to drive; unset: the audio source on this object.
  Ref<AudioSource> source;
  float idlePitch = 0.8f;
  float topPitch = 2.0f;
  float idleVolume = 0.4f;
  float topVolume = 0.8f;
  /// Metres per second at which the pitch tops out (> 0).
  float topSpeed = 25.0f;
  /// Seconds the measured speed takes to follow a change (0 follows at once).
  float smoothing = 0.15f;

  /// Smoothed speed, metres per game second.
  float speed() const { return speed_; }
  /// Pitch and volume for a speed (clamped to idle..top).
  float pitchAt(float speed) const { return tone().pitchAt(speed); }
  float volumeAt(float speed) const { return tone().volumeAt(speed); }
  EngineTone tone() const { return {idlePitch, topPitch, idleVolume, topVolume, topSpeed}; }

 protected:
  void onEnable() override;
  void onUpdate() override;

 private:
  AudioSource* target() const;
  Vec3 last_{0, 0, 0};
  bool haveLast_ = false;
  float speed_ = 0;
};

}  // namespace engine::audio
