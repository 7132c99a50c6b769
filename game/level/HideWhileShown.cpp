/*
 * Enabling hides the targets that are active and remembers them; disabling shows just those again,
 * skipping any destroyed meanwhile.
 */
#include "game/level/HideWhileShown.h"

void HideWhileShown::onEnable() {
  hidden_.clear();
  for (const auto& t : targets)
    if (engine::GameObject* o = t.get(); o && o->activeSelf()) {
      o->setActive(false);
      hidden_.push_back(t);
    }
}

void HideWhileShown::onDisable() {
  for (const auto& t : hidden_)
    if (engine::GameObject* o = t.get()) o->setActive(true);
  hidden_.clear();
}
