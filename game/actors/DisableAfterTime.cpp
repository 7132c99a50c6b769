#include "game/actors/DisableAfterTime.h"

#include "engine/core/object.h"

void DisableAfterTime::onEnable() { startSequence(hideLater()); }

engine::Task DisableAfterTime::hideLater() {
  // The engine ends the sequence when the object is hidden, so each showing waits afresh.
  co_await engine::waitSeconds(time);
  gameObject().setActive(false);
}
