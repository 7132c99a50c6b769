#include "game/level/TriggerZone.h"

#include <string>

#include "engine/core/object.h"
#include "game/level/KV_GameController.h"

void TriggerZone::onStart() { MyText->setText(""); }

void TriggerZone::onUpdate() { MyText->setText("1" + std::to_string(Counter)); }

void TriggerZone::onTriggerEnter(engine::GameObject& other) {
  if (Counter > 1) return;
  if (other.tag() == "Pickable") ++Counter;
  else KV_GameController::instance->failedLevel();
}
