#pragma once
// Menu screens need the music manager for their click: one with a sound source whose
// one-shots a test counts, and a long click clip so a click stays counted for the test.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"
#include "game/audio/KV_SoundManager.h"
#include "tests/game/game_fixture.h"

class MenuTest : public GameTest {
 protected:
  MenuTest() {
    click = &engine::Assets::emplace<engine::audio::AudioClip>("Click", std::vector<float>(44100 * 10, 0.5f));
    rt.beginStaging();
    engine::GameObject* music = rt.createObject("Music");
    sounds = music->addComponent<engine::audio::AudioSource>();
    sounds->playOnAwake = false;
    manager = music->addComponent<KV_SoundManager>();
    manager->buttonMainSound = click;
    manager->soundSource = sounds;
    manager->mainMenuSound = rt.createObject("MenuMusic", music);
    manager->gamePlaySound = rt.createObject("GameMusic", music);
    rt.endStaging();
  }
  ~MenuTest() override { engine::Assets::clearAll(); }

  /// Clicks played so far (one one-shot voice each).
  size_t clicks() const { return sounds->oneShots().size(); }
  engine::GameObject* panel(const char* name, bool active = true) {
    engine::GameObject* o = rt.createObject(name);
    o->setActive(active);
    return o;
  }

  engine::audio::AudioClip* click = nullptr;
  engine::audio::AudioSource* sounds = nullptr;
  KV_SoundManager* manager = nullptr;
};
