#include "game/audio/register_audio.h"

#include "engine/scene/bind.h"
#include "game/audio/KV_SoundManager.h"

void registerSoundComponents() {
  using engine::scene::bind;
  bind::component<KV_SoundManager>("KV_SoundManager")
      .field("buttonMainSound", &KV_SoundManager::buttonMainSound)
      .field("soundSource", &KV_SoundManager::soundSource)
      .field("mainMenuSound", &KV_SoundManager::mainMenuSound)
      .field("gamePlaySound", &KV_SoundManager::gamePlaySound)
      .op("playMainMenuSound", &KV_SoundManager::playMainMenuSound)
      .op("playGamePlaySound", &KV_SoundManager::playGamePlaySound)
      .op("onButtonClickSound", &KV_SoundManager::onButtonClickSound);
}
