#include "game/level/register_level.h"

#include "engine/scene/bind.h"
#include "game/level/GameManager.h"
#include "game/level/LevelLoader.h"

void registerLevelComponents() {
  using engine::scene::bind;
  bind::component<GameManager>("GameManager").field("LevelNo", &GameManager::LevelNo);
  bind::component<LevelLoader>("LevelLoader")
      .field("PickUp", &LevelLoader::PickUp)
      .field("DropOff", &LevelLoader::DropOff)
      .field("DroopCharacters", &LevelLoader::DroopCharacters);
}
