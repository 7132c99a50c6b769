#include "game/level/LastStopPausesClock.h"

#include <algorithm>

#include "engine/core/object.h"
#include "game/level/KV_GameController.h"

void LastStopPausesClock::onTriggerEnter(engine::GameObject& other) {
  if (std::find(stops.begin(), stops.end(), other.tag()) == stops.end()) return;
  // A clock that already reached zero has failed the level: it stays failed.
  if (KV_GameController* controller = KV_GameController::instance.get(); controller && controller->LevelTime > 0)
    controller->TimerPaused = true;
}
