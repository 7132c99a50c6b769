#include "game/progress/KV_SaveData.h"

#include <string>

#include "engine/core/log.h"
#include "engine/storage/kv_store.h"
#include "game/progress/currency_math.h"
#include "game/progress/player_save.h"
#include "game/progress/save_keys.h"

// The events are defined before the instance: members of one file are initialised in
// order, and nothing here touches the other statics while it is constructed.
engine::StaticEvent<> KV_SaveData::allCashUpdate;
engine::StaticEvent<> KV_SaveData::allGemsUpdate;
KV_SaveData KV_SaveData::instance;

KV_SaveData::KV_SaveData() {
  // The level choice lives in memory: a fresh runtime (a new game session, or the next
  // test) starts again from 1, as a new process does.
  engine::detail::registerStaticReset([this] { CurrentLevel = 1; });
}

int32_t KV_SaveData::Coins() const { return playerSave().getInt(keys::coins, 0); }
void KV_SaveData::Coins(int32_t value) {
  playerSave().setInt(keys::coins, value);
  allCashUpdate.raise();
}

int32_t KV_SaveData::Gems() const { return playerSave().getInt(keys::gems, 0); }
void KV_SaveData::Gems(int32_t value) {
  playerSave().setInt(keys::gems, value);
  allGemsUpdate.raise();
}

int32_t KV_SaveData::finalPlayer() const { return playerSave().getInt(keys::selectedPlayer, 0); }
void KV_SaveData::finalPlayer(int32_t value) { playerSave().setInt(keys::selectedPlayer, value); }

int32_t KV_SaveData::Level() const { return playerSave().getInt(keys::level, keys::levelDefault); }
void KV_SaveData::Level(int32_t value) { playerSave().setInt(keys::level, value); }

int32_t KV_SaveData::unlockedLevels() const {
  const int32_t stored = Level();
  if (stored >= keys::levelDefault) return stored;
  engine::log::error("save: \"Level\" is " + std::to_string(stored) + ", below the first level; level 1 stays open");
  return keys::levelDefault;
}

int32_t KV_SaveData::ModeID() const { return playerSave().getInt(keys::playMode, keys::playModeDefault); }
void KV_SaveData::ModeID(int32_t value) { playerSave().setInt(keys::playMode, value); }

void KV_SaveData::addCoins(int32_t delta) { Coins(saturatingAdd(Coins(), delta)); }
void KV_SaveData::addGems(int32_t delta) { Gems(saturatingAdd(Gems(), delta)); }
