#include "game/audio/KV_SoundManager.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"

// A Ref rather than a pointer: once the survivor's object is gone (or its runtime has
// ended) the handle reads as absent, so a stale manager is never handed out.
engine::Ref<KV_SoundManager> KV_SoundManager::instance;

// The players and the source usually sit under the manager. When the scene author placed
// them elsewhere they still belong to it: they go on with the first manager, and they go
// with a copy, or a re-entered menu would play a second menu music over the first.
void KV_SoundManager::onCreate() {
  engine::Runtime& rt = runtime();
  engine::audio::AudioSource* source = soundSource.get();
  engine::GameObject* own[] = {mainMenuSound.get(), gamePlaySound.get(), source ? &source->gameObject() : nullptr};
  if (!instance) {
    instance = this;
    for (engine::GameObject* o : own) rt.keepAcrossLoads(o);
  } else {
    rt.destroy(&gameObject());
    for (engine::GameObject* o : own)
      if (o) rt.destroy(o);
  }
  rt.keepAcrossLoads(&gameObject());
}

// Only the manager switches the music: a copy on its way out leaves the players alone.
void KV_SoundManager::onStart() {
  if (instance == this) playMainMenuSound();
}

// Showing a player that is already shown changes nothing, so the music that plays goes
// on without a restart.
void KV_SoundManager::playMainMenuSound() {
  mainMenuSound->setActive(true);
  gamePlaySound->setActive(false);
}

void KV_SoundManager::playGamePlaySound() {
  mainMenuSound->setActive(false);
  gamePlaySound->setActive(true);
}

void KV_SoundManager::onButtonClickSound(engine::audio::AudioClip* Sound) { soundSource->playOneShot(Sound); }

void playMenuMusic() {
  if (KV_SoundManager* manager = KV_SoundManager::instance.get()) manager->playMainMenuSound();
}

void playGameplayMusic() {
  if (KV_SoundManager* manager = KV_SoundManager::instance.get()) manager->playGamePlaySound();
}

void playButtonSound() {
  if (KV_SoundManager* manager = KV_SoundManager::instance.get()) manager->onButtonClickSound(manager->buttonMainSound);
}
