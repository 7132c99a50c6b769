/*
 * Binds Autopilot and four of its settings by name for scene files; `drives` is not bound and
 * keeps its default.
 */
#include "bots/register_bots.h"

#include "bots/Autopilot.h"
#include "engine/scene/bind.h"

void registerBotComponents() {
  using engine::scene::bind;
  bind::component<Autopilot>("Autopilot")
      .field("levelNumber", &Autopilot::levelNumber)
      .field("cruiseSpeed", &Autopilot::cruiseSpeed)
      .field("quitWhenDone", &Autopilot::quitWhenDone)
      .field("steerOnly", &Autopilot::steerOnly);
}
