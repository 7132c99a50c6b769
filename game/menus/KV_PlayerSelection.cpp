#include "game/menus/KV_PlayerSelection.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/audio/audio_listener.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/services/analytics.h"
#include "engine/storage/kv_store.h"
#include "game/ads/ads.h"
#include "game/audio/audio.h"
#include "game/menus/KV_Customization.h"
#include "game/menus/showroom_camera.h"
#include "game/progress/progress.h"
#include "game/sceneflow/sceneflow.h"

engine::Ref<KV_PlayerSelection> KV_PlayerSelection::instance;

namespace {

// The bars are tuned per frame: each frame closes 30 % of the gap at time scale 1.
constexpr float kBarRate = 0.3f;

void fillTowards(engine::ui::Image& bar, int32_t stat, float k) {
  const float target = static_cast<float>(stat) / 100.0f;
  const float old = bar.fillAmount();
  bar.setFillAmount(old + (target - old) * k);
}
}  // namespace

void KV_PlayerSelection::onCreate() { instance = this; }

void KV_PlayerSelection::onEnable() { advertRewards().subscribe(this, &KV_PlayerSelection::onRewardCompleted); }
void KV_PlayerSelection::onDisable() { advertRewards().unsubscribe(this, &KV_PlayerSelection::onRewardCompleted); }

void KV_PlayerSelection::onStart() {
  engine::analytics::initialize();
  runtime().time().setTimeScale(1);
  engine::audio::AudioListener::setPause(false);
  GetPlayerInfo();
  engine::audio::AudioListener::setVolume(playerSave().getFloat(keys::audio, keys::audioDefault));
  engine::analytics::progressionEvent(engine::analytics::ProgressionStatus::Start, "PlayerSeletion");
}

void KV_PlayerSelection::onUpdate() {
  const PlayerAttributes& p = engine::at(Players, current);
  const float timeScale = runtime().time().timeScale();
  const float k = std::clamp(timeScale * kBarRate, 0.0f, 1.0f);
  fillTowards(*Selection_UI.Speed_Bar, p.Speed, k);
  fillTowards(*Selection_UI.Handling_Bar, p.Health, k);
  fillTowards(*Selection_UI.Acceleration_Bar, p.Acceleration, k);
  // The customization view drives the camera while it is shown; the two would fight.
  if (defaultPosition && !KV_Customization::viewShown())
    stepCameraTowards(mainCamera->transform(), cameraDefaultPosition->transform(), timeScale, kShowroomCameraRate);
}

void KV_PlayerSelection::GetPlayerInfo() {
  PlayerAttributes& p = engine::at(Players, current);
  for (size_t i = 0; i < Players.size(); ++i)
    if (static_cast<int32_t>(i) != current) Players[i].PlayerObject->setActive(false);
  // Shown last, so its applier is the one most recently enabled.
  p.PlayerObject->setActive(true);
  Selection_UI.BuyButton->gameObject().setActive(p.UnlockThroughCoins);
  Selection_UI.playerPrice->setText(std::to_string(p.CoinsPrice));
  showUnlockButton(p);
  checkPlayerPurchasing();
  if (p.Locked) {
    Selection_UI.PlayBtn->gameObject().setActive(false);
    Selection_UI.priceObject->setActive(true);
  } else {
    Selection_UI.PlayBtn->gameObject().setActive(true);
    Selection_UI.BuyButton->gameObject().setActive(false);
    Selection_UI.priceObject->setActive(false);
  }
  const int32_t last = static_cast<int32_t>(Players.size()) - 1;
  Selection_UI.PrevBtn->setActive(current != 0);
  Selection_UI.NextBtn->setActive(current != last);
}

void KV_PlayerSelection::showUnlockButton(const PlayerAttributes& p) {
  // The same order as buyPlayer: a coin vehicle is bought with BuyButton.
  const bool gems = !p.UnlockThroughCoins && p.UnlockThroughGems;
  const bool advert = !p.UnlockThroughCoins && !p.UnlockThroughGems && p.UnlockThroughWatchVideo;
  if (engine::ui::Button* b = Selection_UI.UnlockButton.get()) b->gameObject().setActive(gems || advert);
  if (engine::ui::Text* label = Selection_UI.UnlockLabel.get()) {
    // the gem mark, as the buy button has the coin
    if (gems)
      label->setText("Buy \u25c6 " + std::to_string(p.CoinsPrice) + " gems");
    else if (advert)
      label->setText("Watch advert");
  }
}

void KV_PlayerSelection::checkPlayerPurchasing() {
  // Position 0 keeps what the scene author gave it: the free vehicle is never relocked.
  for (size_t i = 1; i < Players.size(); ++i)
    Players[i].Locked = playerSave().getString(keys::unlockedPlayer(Players[i].playerID)) != keys::purchased;
}

void KV_PlayerSelection::buyPlayer() {
  PlayerAttributes& p = engine::at(Players, current);
  KV_SaveData& save = KV_SaveData::instance;
  // The price and the vehicle commit together: a kill between them takes neither.
  engine::KvStore::Transaction purchase(playerSave());
  if (p.UnlockThroughCoins) {
    const int32_t coins = save.Coins();
    if (coins < p.CoinsPrice) return;
    save.Coins(saturatingSub(coins, p.CoinsPrice));
    unlock(current);
  } else if (p.UnlockThroughGems) {
    const int32_t gems = save.Gems();
    if (gems < p.CoinsPrice) return;
    save.Gems(saturatingSub(gems, p.CoinsPrice));
    unlock(current);
  } else if (p.UnlockThroughWatchVideo) {
    if (!rewardedAdvertsReady()) return;
    engine::log::error("Calling");
    // Set before the request: a small device is granted the reward inside the call.
    advertVehicle = current;
    requestRewardedAdvert(kAdvertRewardTag);
  }
}

void KV_PlayerSelection::buyWithWatchVideo() { unlock(current); }

void KV_PlayerSelection::onRewardCompleted(std::string tag) {
  if (tag != kAdvertRewardTag || advertVehicle < 0) return;  // another screen's reward
  const int32_t position = std::exchange(advertVehicle, -1);
  unlock(position);
}

void KV_PlayerSelection::unlock(int32_t position) {
  PlayerAttributes& p = engine::at(Players, position);
  playerSave().setString(keys::unlockedPlayer(p.playerID), keys::purchased);
  p.Locked = false;
  GetPlayerInfo();
  playBtnSound();
}

void KV_PlayerSelection::Previous() {
  // Wraps to the far end; the browse buttons are hidden at the ends, so only a direct
  // call gets here.
  const int32_t last = static_cast<int32_t>(Players.size()) - 1;
  current = current <= 0 ? last : current - 1;
  GetPlayerInfo();
  playBtnSound();
}

void KV_PlayerSelection::Next() {
  const int32_t last = static_cast<int32_t>(Players.size()) - 1;
  current = current >= last ? 0 : current + 1;
  GetPlayerInfo();
  playBtnSound();
}

void KV_PlayerSelection::PlayLevel() {
  playBtnSound();
  KV_SaveData::instance.finalPlayer(current);
  Selection_UI.LoadingScreen->setActive(true);
  startSequence(LevelStart());
}

engine::Task KV_PlayerSelection::LevelStart() {
  setLoadingPanelScene(std::string(sceneName(NextScene)));
  async = runtime().loadSceneAsync(loadingPanelScene());
  co_await engine::waitFor(async);
}

void KV_PlayerSelection::BackBtn() {
  playBtnSound();
  Selection_UI.LoadingScreen->setActive(true);
  runtime().loadScene(sceneName(PreviousScene));
}

void KV_PlayerSelection::cutmizationActive() {
  playBtnSound();
  onCustomization.invoke();
}

void KV_PlayerSelection::ShowAdsPlayerSeletion() { showAdvertBreak(); }

void KV_PlayerSelection::SetVolium(float vol) {
  engine::audio::AudioListener::setVolume(vol);
  playerSave().setFloat(keys::audio, vol);
}

void KV_PlayerSelection::playBtnSound() { playButtonSound(); }
