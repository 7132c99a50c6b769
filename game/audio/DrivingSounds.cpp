/*
 * Turns the vehicle's state into sound once a frame: speed and throttle shape the hum, input
 * drives the horn, and a change in the doors plays a one-shot. Contacts, triggers and the coin
 * event arrive between updates and go through the same play helper. Contacts lean on the speed
 * that the last update stored, and the horn and door states carry over from frame to frame.
 */
#include "game/audio/DrivingSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/progress/progress.h"
#include "game/stop_hold.h"

namespace {
// Thumps closer together than this are one knock heard once.
constexpr double kThumpGap = 0.4;
}  // namespace

int DrivingSounds::played(const engine::audio::AudioClip* clip) const {
  for (const Count& c : played_)
    if (c.clip == clip) return c.times;
  return 0;
}

// The count goes up for a non-null clip even when there is no effects source, so it records
// requests rather than audible sounds.
void DrivingSounds::play(engine::audio::AudioClip* clip, float volume) {
  if (!clip) return;
  if (engine::audio::AudioSource* fx = effectsSource.get()) fx->playOneShot(clip, std::clamp(volume, 0.0f, 1.0f));
  auto it = std::find_if(played_.begin(), played_.end(), [&](const Count& c) { return c.clip == clip; });
  if (it == played_.end())
    played_.push_back({clip, 1});
  else
    ++it->times;
}

void DrivingSounds::coinsPaid() { play(coinClip); }

bool DrivingSounds::hornSounding() const {
  const engine::audio::AudioSource* horn = hornSource.get();
  return horn && horn->isPlaying();
}

void DrivingSounds::onEnable() {
  KV_SaveData::allCashUpdate.subscribe(this, &DrivingSounds::coinsPaid);
  // Taking the doors as they stand keeps the first update from playing a door sound for doors that
  // were already open.
  doorsWereOpen_ = doorsOpen();
}

void DrivingSounds::onDisable() {
  KV_SaveData::allCashUpdate.unsubscribe(this, &DrivingSounds::coinsPaid);
  if (engine::audio::AudioSource* horn = hornSource.get()) horn->stop();
  // Forgetting the start time lets a press after the next enable start the horn again.
  hornSince_ = -1;
}

bool DrivingSounds::doorsOpen() const {
  for (const auto& d : doors) {
    const auto* anim = d ? d->getComponent<engine::Animator>() : nullptr;
    if (anim && (anim->getBool("open") || anim->getBool("Open"))) return true;
  }
  return false;
}

void DrivingSounds::onUpdate() {
  const auto* wheels = gameObject().getComponent<engine::VehicleController>();
  // A held or parked vehicle counts as having no throttle and a silent horn, though the hum still
  // follows its speed.
  const bool held = heldByStop(gameObject()) || (wheels && wheels->parked());
  const float speed = wheels ? std::abs(wheels->forwardSpeed()) : 0.0f;
  lastSpeed_ = speed;
  const float throttle = wheels && !held ? std::abs(wheels->lastInput().throttle) : 0.0f;
  const engine::audio::EngineTone tone{idlePitch, topPitch,      idleVolume,    topVolume,
                                       topSpeed,  throttlePitch, throttleVolume};
  pitch_ = tone.pitchAt(speed, throttle);
  if (engine::audio::AudioSource* hum = engineSource.get()) {
    hum->pitch = pitch_;
    hum->volume = tone.volumeAt(speed, throttle);
  }
  const engine::input::Input* in = engine::input::Input::find();
  const bool honking = in && !held && engine::input::Bindings::held(*in, engine::input::Action::Horn);
  updateHorn(honking);

  const bool open = doorsOpen();
  if (open != doorsWereOpen_) play(doorClip, 0.8f);
  doorsWereOpen_ = open;
  if (engine::audio::AudioSource* steps = footstepsSource.get()) {
    const bool walking = open && held;
    if (walking && !steps->isPlaying()) steps->play();
    if (!walking && steps->isPlaying()) steps->stop();
  }
}

void DrivingSounds::updateHorn(bool honking) {
  engine::audio::AudioSource* horn = hornSource.get();
  if (!horn) return;
  const double now = runtime().time().time();
  if (honking && hornSince_ < 0) {
    horn->play();
    // A tap at 10.0 s released at 10.1 s sounds until the first frame at or after 10.25 s.
    // Pressing again before then carries the sound on without a restart.
    hornSince_ = now;
  } else if (!honking && hornSince_ >= 0 && now - hornSince_ >= shortestHorn) {
    horn->stop();
    hornSince_ = -1;
  }
}

void DrivingSounds::onContactBegin(engine::GameObject& other) {
  const double now = runtime().time().time();
  if (lastThump_ >= 0 && now - lastThump_ < kThumpGap) return;
  const auto* body = gameObject().getComponent<engine::RigidBody>();
  // The larger of the two speeds is used because the body may already have been slowed by the
  // knock.
  const float closing = std::max(lastSpeed_, body ? glm::length(body->velocity()) : 0.0f);
  if (closing < thumpSpeed || other.tag() == "Water") return;
  // Noted only for a knock that is heard, so a gentle touch does not silence a harder one just
  // after it.
  lastThump_ = now;
  // Closing at 3 m/s gives 0.4 + 0.2 = 0.6; from 9 m/s upwards play clamps the volume to 1.
  play(thumpClip, 0.4f + closing / 15.0f);
}

void DrivingSounds::onTriggerEnter(engine::GameObject& other) {
  if (other.tag() == "Water") play(splashClip);
}
