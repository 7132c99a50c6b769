/*
 * Prepares the shared game objects for a level, giving the progress and the level manager the same
 * level number.
 */
#include "game/start_level.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "game/level/GameManager.h"
#include "game/menus/KV_GraphicSetting.h"
#include "game/progress/progress.h"

void startLevel(engine::Runtime& rt, int levelIndex, std::optional<int> vehicle) {
  // The last step goes through GameManager::instance, so a manager has to exist before it.
  if (!GameManager::instance) {
    engine::GameObject* manager = rt.createObject("GameManager");
    manager->addComponent<GameManager>();
  }
  KV_GraphicSetting::applyStoredQuality();
  KV_SaveData& save = KV_SaveData::Instance();
  save.CurrentLevel = levelIndex;
  if (vehicle) save.finalPlayer(*vehicle);
  GameManager::instance->LevelNo = levelIndex;
}
