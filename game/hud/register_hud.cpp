/*
 * Registers DrivingHud with the scene binder under the name scene files use, gives it its place in
 * the update order, and ties each public field to a scene key. A field added to the class needs
 * its own line in this chain before a scene can set it.
 */
#include "game/hud/register_hud.h"

#include "engine/scene/bind.h"
#include "game/hud/DrivingHud.h"
#include "game/start_orders.h"

void registerHudComponents() {
  using engine::scene::bind;
  bind::component<DrivingHud>("DrivingHud")
      .order(kDrivingHudOrder)
      .field("speedText", &DrivingHud::speedText)
      .field("distanceText", &DrivingHud::distanceText)
      .field("hintText", &DrivingHud::hintText)
      .field("knockText", &DrivingHud::knockText)
      .field("edgeArrow", &DrivingHud::edgeArrow)
      .field("edgeArrowText", &DrivingHud::edgeArrowText)
      .field("viewCamera", &DrivingHud::viewCamera)
      .field("roadMarker", &DrivingHud::roadMarker)
      .field("roadLine", &DrivingHud::roadLine)
      .field("arrowReach", &DrivingHud::arrowReach)
      .field("keepClearOf", &DrivingHud::keepClearOf)
      .field("searchInterval", &DrivingHud::searchInterval);
}
