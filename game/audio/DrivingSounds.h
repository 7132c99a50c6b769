#pragma once
/// The sounds of the player's vehicle, on the vehicle: the engine hum (pitch and volume
/// follow the speed and the throttle), the horn while the horn action is held (key H), the doors as they
/// open and close, footsteps while a stop's passengers walk (the doors open and the stop
/// holding the vehicle), a coin ding when coins are paid, a thump when the body knocks into
/// something, and a splash when it drives into the water.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/engine_sound.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

class DrivingSounds : public engine::Component {
 public:
  /// The looping engine hum, a source for the one-shots, the looping footsteps and the
  /// looping horn.
  engine::Ref<engine::audio::AudioSource> engineSource;
  engine::Ref<engine::audio::AudioSource> effectsSource;
  engine::Ref<engine::audio::AudioSource> footstepsSource;
  engine::Ref<engine::audio::AudioSource> hornSource;
  engine::audio::AudioClip* doorClip = nullptr;
  engine::audio::AudioClip* coinClip = nullptr;
  engine::audio::AudioClip* thumpClip = nullptr;
  engine::audio::AudioClip* splashClip = nullptr;
  /// The passenger doors (animators with "open" / "Open").
  std::vector<engine::Ref<engine::GameObject>> doors;
  float idlePitch = 0.7f;
  float topPitch = 1.9f;
  /// m/s at which the pitch tops out.
  float topSpeed = 20;
  /// Extra pitch and volume at full throttle (the engine works harder than it rolls).
  float throttlePitch = 0.2f;
  float throttleVolume = 0.15f;
  float idleVolume = 0.3f;
  float topVolume = 0.75f;
  /// Knocks slower than this (m/s of closing speed) make no thump.
  float thumpSpeed = 1.0f;
  /// Seconds a tap on the horn sounds at least: a one-frame press is a toot, not a click.
  float shortestHorn = 0.25f;

  /// What the last frame set and played, for tests.
  float enginePitch() const { return pitch_; }
  bool hornSounding() const;
  int played(const engine::audio::AudioClip* clip) const;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onUpdate() override;
  void onContactBegin(engine::GameObject& other) override;
  void onTriggerEnter(engine::GameObject& other) override;

 private:
  void play(engine::audio::AudioClip* clip, float volume = 1);
  void coinsPaid();
  void updateHorn(bool honking);
  bool doorsOpen() const;
  float pitch_ = 0;
  float lastSpeed_ = 0;  // m/s the frame before: a knock has slowed the body by the time it is heard
  bool doorsWereOpen_ = false;
  double lastThump_ = -1;
  double hornSince_ = -1;  // game time the horn started; -1 while it is silent
  struct Count {
    const engine::audio::AudioClip* clip;
    int times;
  };
  std::vector<Count> played_;
};
