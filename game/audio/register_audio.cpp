/*
 * Binds the music manager and the vehicle's sounds to the names that scene data uses for them. A
 * member added to either class has to be listed here before a scene can set or call it.
 */
#include "game/audio/register_audio.h"

#include "engine/scene/bind.h"
#include "game/audio/DrivingSounds.h"
#include "game/audio/KV_SoundManager.h"

void registerSoundComponents() {
  using engine::scene::bind;
  // onButtonClickSound takes the clip as its argument, so a scene can play a clip other than
  // buttonMainSound through the same source.
  bind::component<KV_SoundManager>("KV_SoundManager")
      .field("buttonMainSound", &KV_SoundManager::buttonMainSound)
      .field("soundSource", &KV_SoundManager::soundSource)
      .field("mainMenuSound", &KV_SoundManager::mainMenuSound)
      .field("gamePlaySound", &KV_SoundManager::gamePlaySound)
      .op("playMainMenuSound", &KV_SoundManager::playMainMenuSound)
      .op("playGamePlaySound", &KV_SoundManager::playGamePlaySound)
      .op("onButtonClickSound", &KV_SoundManager::onButtonClickSound);
  using S = DrivingSounds;
  // Fields only: this component is driven by its frame, contact and trigger callbacks and by the
  // coin event, so there is no op to call.
  bind::component<S>("DrivingSounds")
      .field("engineSource", &S::engineSource)
      .field("effectsSource", &S::effectsSource)
      .field("footstepsSource", &S::footstepsSource)
      .field("hornSource", &S::hornSource)
      .field("doorClip", &S::doorClip)
      .field("coinClip", &S::coinClip)
      .field("thumpClip", &S::thumpClip)
      .field("splashClip", &S::splashClip)
      .field("doors", &S::doors)
      .field("idlePitch", &S::idlePitch)
      .field("topPitch", &S::topPitch)
      .field("topSpeed", &S::topSpeed)
      .field("throttlePitch", &S::throttlePitch)
      .field("throttleVolume", &S::throttleVolume)
      .field("idleVolume", &S::idleVolume)
      .field("topVolume", &S::topVolume)
      .field("thumpSpeed", &S::thumpSpeed)
      .field("shortestHorn", &S::shortestHorn);
}
