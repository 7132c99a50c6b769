#include "game/level/LevelLoader.h"

#include "engine/core/errors.h"
#include "game/level/GameManager.h"

engine::Ref<LevelLoader> LevelLoader::Instance;

void LevelLoader::onCreate() { Instance = this; }

void LevelLoader::onEnable() {
  // A missing GameManager or a level number outside a list is a scene-authoring fault:
  // the Ref and engine::at throw, the engine logs one line, and the steps already done
  // stay done (so a short DropOff list still leaves the pickup point shown).
  const int n = GameManager::instance->LevelNo;
  engine::GameObject& pickUp = *engine::at(PickUp, n);
  pickUp.setActive(true);
  engine::GameObject& dropOff = *engine::at(DropOff, n);
  dropOff.setActive(false);
  engine::GameObject& characters = *engine::at(DroopCharacters, n);
  characters.setActive(false);
  MapPoint->target1 = &pickUp;
  MapPoint->target2 = &dropOff;
  MapPoint->target3 = &characters;
}
