#include "game/level/GameManager.h"

#include "engine/core/runtime.h"

// A Ref rather than a pointer: once the survivor's object is gone (or its runtime has
// ended) the handle reads as absent, so a stale manager is never handed out.
engine::Ref<GameManager> GameManager::instance;

void GameManager::onCreate() {
  if (!instance)
    instance = this;
  else
    runtime().destroy(&gameObject());
  runtime().keepAcrossLoads(&gameObject());
}
