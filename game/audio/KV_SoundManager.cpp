#include "game/audio/KV_SoundManager.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"

// A Ref rather than a pointer: once the survivor's object is gone (or its runtime has
// ended) the handle reads as absent, so a stale manager is never handed out.
engine::Ref<KV_SoundManager> KV_SoundManager::instance;

void KV_SoundManager::onCreate() {
  engine::Runtime& rt = runtime();
  if (!instance) {
    instance = this;
    // The players and the source usually sit under the manager; when the scene author
    // placed them elsewhere they still have to go on with it.
    rt.keepAcrossLoads(mainMenuSound.get());
    rt.keepAcrossLoads(gamePlaySound.get());
    if (engine::audio::AudioSource* source = soundSource.get()) rt.keepAcrossLoads(&source->gameObject());
  } else {
    rt.destroy(&gameObject());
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

void playButtonSound() {
  if (KV_SoundManager* manager = KV_SoundManager::instance.get()) manager->onButtonClickSound(manager->buttonMainSound);
}
