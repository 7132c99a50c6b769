// The music manager: one instance across scene loads, the copy in a scene entered again
// removes itself without restarting the music, the switch between menu and gameplay
// music, and the button sound over the music.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/mixer.h"
#include "engine/core/assets.h"
#include "engine/core/runtime.h"
#include "game/audio/KV_SoundManager.h"
#include "tests/support/runtime_fixture.h"

namespace {

using engine::GameObject;
using engine::Runtime;
using engine::audio::AudioClip;
using engine::audio::AudioSource;

class SoundManagerTest : public engine::test::RuntimeTest {
 public:
  SoundManagerTest() {
    menuClip = clip("Menu", 0.25f, 44100);
    gameClip = clip("Game", 0.125f, 44100);
    click = clip("Click", 0.0625f, 1000);
    // The main menu holds the manager, with its players and source under it.
    addScene("KV_MainMenu", [this](Runtime& r) { buildManager(r, /*playersUnderManager=*/true); });
    addScene("Apart", [this](Runtime& r) { buildManager(r, /*playersUnderManager=*/false); });
    addScene("KV_LevelSelection", [](Runtime& r) { r.createObject("Screen"); });
  }

  AudioClip* clip(const char* name, float level, int frames) {
    return &engine::Assets::emplace<AudioClip>(name, std::vector<float>(static_cast<size_t>(frames), level));
  }
  static AudioSource* player(Runtime& r, const char* name, GameObject* parent, AudioClip* c, bool loop) {
    GameObject* o = r.createObject(name, parent);
    auto* s = o->addComponent<AudioSource>();
    s->clip = c;
    s->loop = loop;
    s->playOnAwake = loop;
    return s;
  }
  void buildManager(Runtime& r, bool under) {
    GameObject* root = r.createObject("SoundManager");
    GameObject* parent = under ? root : nullptr;
    auto* m = root->addComponent<KV_SoundManager>();
    m->mainMenuSound = &player(r, "MenuMusic", parent, menuClip, true)->gameObject();
    AudioSource* game = player(r, "GameMusic", parent, gameClip, true);
    game->gameObject().setActive(false);
    m->gamePlaySound = &game->gameObject();
    m->soundSource = player(r, "Sounds", parent, nullptr, false);
    m->buttonMainSound = click;
    managers.push_back(m);
  }

  void load(const char* scene) {
    rt().loadScene(scene);
    step();
  }
  int liveManagers() {
    int n = 0;
    rt().forEachLiveComponent([&](engine::Component& c) {
      n += dynamic_cast<KV_SoundManager*>(&c) ? 1 : 0;
      return true;
    });
    return n;
  }
  AudioSource* sourceOf(const char* object) { return rt().findObject(object)->getComponent<AudioSource>(); }
  /// The first sample of the next `frames` the player would hear.
  float hear(int frames = 1) { return mixer.mix(rt(), frames)[0]; }

  AudioClip* menuClip = nullptr;
  AudioClip* gameClip = nullptr;
  AudioClip* click = nullptr;
  std::vector<KV_SoundManager*> managers;
  engine::audio::SoftwareMixer mixer{engine::audio::kSampleRate, 1};
};

TEST_F(SoundManagerTest, FirstManagerStartsTheMenuMusicAndSurvivesLoads) {
  load("KV_MainMenu");
  ASSERT_TRUE(KV_SoundManager::instance);
  EXPECT_EQ(KV_SoundManager::instance.get(), managers[0]);
  EXPECT_NEAR(hear(), 0.25f, 1e-6f);
  load("KV_LevelSelection");
  ASSERT_TRUE(KV_SoundManager::instance);
  EXPECT_TRUE(KV_SoundManager::instance->gameObject().survivesSceneLoads());
  EXPECT_NEAR(hear(), 0.25f, 1e-6f);
}

TEST_F(SoundManagerTest, EnteringTheMainMenuAgainKeepsOneManagerAndTheMusicGoesOn) {
  load("KV_MainMenu");
  mixer.mix(rt(), 4410);
  load("KV_LevelSelection");
  load("KV_MainMenu");                             // the scene's own copy meets the survivor
  KV_SoundManager::instance->playMainMenuSound();  // as the main menu does when it starts
  step();
  ASSERT_EQ(managers.size(), 2u);
  EXPECT_EQ(KV_SoundManager::instance.get(), managers[0]);
  EXPECT_EQ(liveManagers(), 1);
  EXPECT_EQ(rt().findObject("SoundManager"), &managers[0]->gameObject());
  EXPECT_NEAR(sourceOf("MenuMusic")->time(), 0.1, 1e-6);  // not restarted
  EXPECT_NEAR(hear(), 0.25f, 1e-6f);                      // one menu music, not two
}

TEST_F(SoundManagerTest, GameplayMusicGoesOnUntilTheMainMenuAgain) {
  load("KV_MainMenu");
  KV_SoundManager::instance->playGamePlaySound();  // a level starts
  EXPECT_NEAR(hear(), 0.125f, 1e-6f);
  mixer.mix(rt(), 4410);
  load("KV_LevelSelection");  // back from the level: selection does not switch
  EXPECT_NEAR(hear(), 0.125f, 1e-6f);
  EXPECT_GT(sourceOf("GameMusic")->time(), 0.1);
  load("KV_MainMenu");
  KV_SoundManager::instance->playMainMenuSound();
  EXPECT_NEAR(hear(), 0.25f, 1e-6f);
  EXPECT_FALSE(rt().findObject("GameMusic")->activeSelf());
}

TEST_F(SoundManagerTest, PlayersPlacedApartFromTheManagerSurviveWithIt) {
  load("Apart");
  load("KV_LevelSelection");
  ASSERT_TRUE(KV_SoundManager::instance);
  EXPECT_NE(rt().findObject("MenuMusic"), nullptr);
  EXPECT_NE(rt().findObject("Sounds"), nullptr);
  KV_SoundManager::instance->playGamePlaySound();
  EXPECT_NEAR(hear(), 0.125f, 1e-6f);
}

TEST_F(SoundManagerTest, ACopyTakesItsPlayersPlacedApartWithIt) {
  load("Apart");
  mixer.mix(rt(), 4410);
  load("KV_LevelSelection");
  load("Apart");
  step();
  EXPECT_EQ(liveManagers(), 1);
  EXPECT_NEAR(hear(), 0.25f, 1e-6f);  // one menu music, and the first one goes on
  EXPECT_NEAR(sourceOf("MenuMusic")->time(), 0.1, 1e-4);
}

TEST_F(SoundManagerTest, ButtonSoundsPlayOverTheMusicAndOverlap) {
  load("KV_MainMenu");
  mixer.mix(rt(), 100);
  playButtonSound();
  mixer.mix(rt(), 100);
  playButtonSound();  // a second quick press
  EXPECT_NEAR(hear(), 0.25f + 2 * 0.0625f, 1e-6f);
  EXPECT_EQ(mixer.lastVoiceCount(), 3);
  EXPECT_NEAR(sourceOf("MenuMusic")->time() * engine::audio::kSampleRate, 201, 1e-6);
  mixer.mix(rt(), 1000);  // both clicks are over, the music is not
  EXPECT_NEAR(hear(), 0.25f, 1e-6f);
}

TEST_F(SoundManagerTest, ControlsCanBringTheirOwnClip) {
  load("KV_MainMenu");
  KV_SoundManager::instance->onButtonClickSound(clip("Coin", 0.5f, 100));
  EXPECT_NEAR(hear(), 0.75f, 1e-6f);
}

TEST_F(SoundManagerTest, WithoutAManagerTheButtonSoundIsSkipped) {
  load("KV_LevelSelection");
  EXPECT_FALSE(KV_SoundManager::instance);
  playButtonSound();
  EXPECT_EQ(hear(), 0.0f);
  EXPECT_TRUE(errors().empty());
}

// The two switches show one player and hide the other in the given order: with one
// object as both players the later step wins.
TEST_F(SoundManagerTest, SwitchesShowAndHideInOrder) {
  load("KV_MainMenu");
  KV_SoundManager& m = *KV_SoundManager::instance;
  m.gamePlaySound = m.mainMenuSound;
  m.playMainMenuSound();
  EXPECT_FALSE(m.mainMenuSound->activeSelf());
  m.playGamePlaySound();
  EXPECT_TRUE(m.mainMenuSound->activeSelf());
}

}  // namespace
