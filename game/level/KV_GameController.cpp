/*
 * Runs a level from start to outcome. onStart cuts the scene down to the chosen vehicle and level
 * and starts the countdown; levelCompleted, failedLevel or the countdown reaching zero then starts
 * a delayed sequence that freezes game time and swaps the banner text for a panel. The level index
 * lives in KV_SaveData, so NextBtn and restart just reload the active scene and onStart reads the
 * index again. The time scale is shared state: pause and the end panels set it to 0, and resume or
 * the next ActiveLevel sets it back to 1.
 */
#include "game/level/KV_GameController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_listener.h"
#include "engine/core/errors.h"
#include "engine/core/runtime.h"
#include "engine/services/analytics.h"
#include "engine/storage/kv_store.h"
#include "engine/ui/text.h"
#include "game/ads/ads.h"
#include "game/audio/audio.h"
#include "game/level/GameManager.h"
#include "game/level/LevelFailCause.h"
#include "game/progress/progress.h"
#include "game/sceneflow/sceneflow.h"

engine::Ref<KV_GameController> KV_GameController::instance;

namespace {
constexpr const char* kDoubleRewardTag = "2xReward";
constexpr float kRedZoneSeconds = 15;
constexpr double kFailedPanelDelay = 1.0;
constexpr double kCompletePanelDelay = 2.0;

void show(const engine::Ref<engine::GameObject>& o, bool shown) { o->setActive(shown); }
}  // namespace

void KV_GameController::onCreate() { instance = this; }

void KV_GameController::onEnable() {
  engine::audio::AudioListener::setVolume(engine::KvStore::current().getFloat(keys::audio, 1.0f));
  // Nothing in the level grants the double reward but the rewarded advert that asked for it.
  advertRewards().subscribe(this, &KV_GameController::onRewardCompleted);
}

// Paired with the subscription in onEnable, so a disabled controller receives no reward callbacks.
void KV_GameController::onDisable() { advertRewards().unsubscribe(this, &KV_GameController::onRewardCompleted); }

void KV_GameController::onRewardCompleted(std::string tag) {
  if (tag == kDoubleRewardTag) doubleTheReward();
}

void KV_GameController::onStart() {
  playGameplayMusic();
  show(Env, true);
  engine::analytics::initialize();
  ActivePlayer();
  ActiveLevel();
  activeLevelObjective();
  LevelStartEvent.invoke();
  // Must follow ActiveLevel, which sets isTimerEnabled and LevelTime from the level's record. The
  // first tick has no delay, then one comes each second.
  if (isTimerEnabled) invokeRepeating("GameTimer", 0, 1);
  show(PlayerOff, true);
  engine::analytics::progressionEvent(engine::analytics::ProgressionStatus::Start, "MainMenu");
}

// Returns the stored record, not a copy; doubleTheReward relies on this to change the rewards in
// place. An index outside the list throws.
Level_Data& KV_GameController::currentLevel() { return engine::at(levels, KV_SaveData::instance.CurrentLevel); }

void KV_GameController::setTimeScale(float scale) { runtime().time().setTimeScale(scale); }

// Applies the volume and stores it under the key that onEnable reads, so the choice holds after a
// scene reload.
void KV_GameController::SetVolium(float vol) {
  engine::audio::AudioListener::setVolume(vol);
  engine::KvStore::current().setFloat(keys::audio, vol);
}

void KV_GameController::SetLevel(float sliderValue) {
  if (!mixer) throw engine::MissingReference("KV_GameController.mixer is not set");
  // Converts linear gain to decibels: 1 gives 0 dB, 0.1 gives -20 dB.
  mixer->setFloat("MusicVol", 20.0f * std::log10(sliderValue));
}

void KV_GameController::Times() { setTimeScale(1); }

void KV_GameController::ActivePlayer() {
  for (size_t i = 0; i < players.size(); ++i) {
    if (static_cast<int32_t>(i) == KV_SaveData::instance.finalPlayer()) {
      show(players[i], true);
      SetPlayerPosition(*players[i], *currentLevel().SpawnPoint);
    } else {
      // The vehicles not chosen are destroyed rather than hidden, so switching vehicle takes a
      // scene reload.
      runtime().destroy(players[i].get());
    }
  }
}

void KV_GameController::ActiveLevel() {
  const int32_t current = KV_SaveData::instance.CurrentLevel;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (static_cast<int32_t>(i) == current)
      show(levels[i].LevelObject, true);
    else
      runtime().destroy(levels[i].LevelObject.get());
  }
  const Level_Data& level = currentLevel();
  isTimerEnabled = level.isTimeBased;
  show(Game_Elements.Timer, level.isTimeBased);
  LevelTime = static_cast<float>(level.Minutes * 60 + level.Seconds);
  // restart and NextBtn reload without touching the time scale, so a freeze left by pause or an
  // end panel is lifted here.
  setTimeScale(1);
  engine::audio::AudioListener::setPause(false);
}

void KV_GameController::activeLevelObjective() {
  const Level_Data& level = currentLevel();
  if (level.Objectives.empty()) return;
  show(Game_Elements.objectivePanel, true);
  Game_Elements.objectiveText->setText(level.Objectives);
}

void KV_GameController::GameTimer() {
  if (TimerPaused) return;
  // The time drops before it is shown: a level of 1 minute 30 starts at 90, and its first tick
  // displays 01:29.
  if (LevelTime >= 0) LevelTime -= 1;
  // The tick after the one that reached zero takes the time to -1; the display stays at
  // 00:00 rather than showing "00:-1" on the failed panel.
  const int32_t left = std::max(0, static_cast<int32_t>(LevelTime));
  seconds = left % 60;
  minutes = left / 60;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  time = text;
  Game_Elements.Timer_txt->setText(time);
  // Covers the ticks with 15 down to 1 seconds left; zero falls through to the failure below.
  if (LevelTime > 0 && LevelTime <= kRedZoneSeconds) {
    Game_Elements.Timer_txt->color = engine::Color{1, 0, 0, 1};
    return;
  }
  // Equality makes the failure fire once: LevelTime holds whole seconds, the next tick takes it to
  // -1, and the test at the top then stops it falling further.
  if (LevelTime == 0) {
    fail_cause::record(FailCause::TimeUp);
    show(Game_Elements.levelFailedText, true);
    LevelFailedEvent.invoke();
    startSequence(failedDialogue());
  }
}

engine::Task KV_GameController::failedDialogue() {
  // The wait comes before the freeze, so the level keeps moving under the banner for a second
  // before the panel appears.
  co_await engine::waitSeconds(kFailedPanelDelay);
  setTimeScale(0);
  show(Game_Elements.levelFailedText, false);
  show(Game_Elements.LevelFailed, true);
}

void KV_GameController::SetPlayerPosition(engine::GameObject& Player, engine::GameObject& Position) {
  Player.transform().setPosition(Position.transform().position());
  Player.transform().setRotation(Position.transform().rotation());
}

// ---- outcome

void KV_GameController::failedLevel() {
  // This path takes no cause and does not raise LevelFailedEvent; GameTimer does both itself when
  // time runs out.
  runtime().noteEvent("level failed");
  show(Game_Elements.levelFailedText, true);
  show(PlayerOff, false);
  startSequence(failedDialogue());
}

void KV_GameController::levelCompleted() {
  runtime().noteEvent("level completed");
  checkLevelReward();
  KV_SaveData& save = KV_SaveData::instance;
  const int32_t unlocked = save.unlockedLevels();
  // The unlocked count starts at 1 and CurrentLevel at 0, so they differ by one only when the
  // newest unlocked level was played. With 3 unlocked, finishing index 2 stores 4, while replaying
  // index 0 changes nothing.
  if (unlocked == save.CurrentLevel + 1 && unlocked <= playableLevels) save.Level(unlocked + 1);
  show(PlayerOff, false);
  show(Game_Elements.levelCompleteText, true);
  LevelCompleteEvent.invoke();
  startSequence(completeDialogue());
}

// Pays the coins as soon as the level is completed, before the panel opens. doubleTheReward counts
// on that payment having been made.
void KV_GameController::checkLevelReward() {
  const Level_Data& level = currentLevel();
  if (!level.isRewardBase) {
    show(Game_Elements.gameCompleteRewardCoinsObj, false);
    show(Game_Elements.doubleRewardBtn, false);
    return;
  }
  labelDoubleReward(level);
  // With no coins to pay, only the coin display is hidden. The double button stays, since the
  // level may still have gems to give.
  if (level.coinReward < 1) {
    show(Game_Elements.gameCompleteRewardCoinsObj, false);
    return;
  }
  Game_Elements.levelCompleteReward->setText(std::to_string(level.coinReward));
  KV_SaveData::instance.addCoins(level.coinReward);
}

namespace {
// Searches depth first, the object itself before its children, and returns null when no text is
// found.
engine::ui::Text* firstText(engine::GameObject& o) {
  if (auto* t = o.getComponent<engine::ui::Text>()) return t;
  for (engine::GameObject* child : o.children())
    if (engine::ui::Text* t = firstText(*child)) return t;
  return nullptr;
}
}  // namespace

// The double reward is the only way to the level's gems: its button says what it pays
// (the coins once more, the gems once).
void KV_GameController::labelDoubleReward(const Level_Data& level) {
  engine::GameObject* button = Game_Elements.doubleRewardBtn.get();
  engine::ui::Text* label = button ? firstText(*button) : nullptr;
  if (!label) return;
  const std::string gems = std::to_string(level.gemReward) + " gems";
  // With 100 coins and 5 gems the label reads "2x coins + 5 gems"; with no coins it reads "5
  // gems".
  if (level.gemReward > 0)
    label->setText(level.coinReward > 0 ? "2x coins + " + gems : gems);
  else
    label->setText("2x coins");
}

engine::Task KV_GameController::completeDialogue() {
  co_await engine::waitSeconds(kCompletePanelDelay);
  setTimeScale(0);
  show(Game_Elements.levelCompleteText, false);
  show(Game_Elements.LevelComplete, true);
}

void KV_GameController::doubleRewardBtn() { requestRewardedAdvert(kDoubleRewardTag); }

// Doubles the record for display, then pays half of it, because checkLevelReward has already paid
// the first share of coins. With 100 coins and 5 gems the panel shows 200, and 100 coins and 5
// gems are added. Hiding the button afterwards withdraws the offer.
void KV_GameController::doubleTheReward() {
  Level_Data& level = currentLevel();
  level.coinReward = saturatingMultiply(level.coinReward, 2);
  level.gemReward = saturatingMultiply(level.gemReward, 2);
  Game_Elements.levelCompleteReward->setText(std::to_string(level.coinReward));
  KV_SaveData::instance.addCoins(level.coinReward / 2);
  KV_SaveData::instance.addGems(level.gemReward / 2);
  show(Game_Elements.doubleRewardBtn, false);
}

void KV_GameController::NextBtn() {
  playButtonSound();
  KV_SaveData& save = KV_SaveData::instance;
  // In the fallback branch, the max with 1 keeps the random range from being empty when
  // playableLevels is 0 or 1.
  if (save.CurrentLevel < playableLevels - 1 && save.Level() < playableLevels) {
    save.CurrentLevel += 1;
    engine::KvStore::current().setInt(keys::levelId(save.CurrentLevel), 2);
  } else {
    // Everything is unlocked: a random earlier level, never the last playable one.
    save.CurrentLevel = runtime().random("next level").range(0, std::max(playableLevels - 1, 1));
  }
  // GameManager outlives the reload and LevelLoader picks its pickup and drop-off points by
  // LevelNo, so it must match the saved index before the scene loads.
  GameManager::instance->LevelNo = save.CurrentLevel;
  show(Game_Elements.LoadingScreen, true);
  setLoadingPanelScene(runtime().activeSceneName());
  runtime().loadScene(runtime().activeSceneName());
}

void KV_GameController::mainMenu() {
  playButtonSound();
  show(Game_Elements.LoadingScreen, true);
  setLoadingPanelScene(std::string(sceneName(MainMenu)));
  runtime().loadScene(sceneName(Scenes::KV_LevelSelection));
}

void KV_GameController::restart() {
  playButtonSound();
  runtime().loadScene(runtime().activeSceneName());
}

void KV_GameController::gamePause() {
  // Time stops before the advert break is requested, so the countdown and traffic of the level do
  // not run on beneath it.
  setTimeScale(0);
  showPauseAdvertBreak();
  show(Game_Elements.PauseMenu, true);
}

void KV_GameController::resume() {
  setTimeScale(1);
  show(Game_Elements.PauseMenu, false);
}

void KV_GameController::ShowAdsGamePlay() { showAdvertBreak(); }
