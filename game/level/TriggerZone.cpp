/*
 * Each entering object either raises Counter or fails the level, until Counter reaches 2.
 */
#include "game/level/TriggerZone.h"

#include <string>

#include "engine/core/object.h"
#include "game/level/KV_GameController.h"
#include "game/level/LevelFailCause.h"

void TriggerZone::onStart() { MyText->setText(""); }

void TriggerZone::onUpdate() { MyText->setText("1" + std::to_string(Counter)); }

void TriggerZone::onTriggerEnter(engine::GameObject& other) {
  if (Counter > 1) return;
  if (other.tag() == "Pickable")
    ++Counter;
  else {
    // Recorded ahead of failedLevel(), so the cause is already set when the failure steps begin.
    fail_cause::record(FailCause::ClosedRoad);
    KV_GameController::instance->failedLevel();
  }
}
