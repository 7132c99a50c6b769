/*
 * Binds the navigation components, their fields and one operation to string names, and gives the
 * route line and the guide camera an explicit start order.
 */
#include "game/navigation/register_navigation.h"

#include "engine/scene/bind.h"
#include "game/navigation/HideWhenRouteMovesOn.h"
#include "game/navigation/MapeLine1.h"
#include "game/navigation/targetCameraForNav.h"
#include "game/start_orders.h"

// Each name is a string beside a member pointer, so renaming a C++ member does not rename its
// bound field.
void registerNavigationComponents() {
  using engine::scene::bind;
  // Both pick the player's vehicle, so both start after the level controller has shown it.
  bind::component<MapeLine1>("MapeLine1")
      .order(kRouteLineOrder)
      .field("point", &MapeLine1::point)
      .field("oneTime", &MapeLine1::oneTime)
      .field("position", &MapeLine1::position)
      .field("Bus", &MapeLine1::Bus)
      .field("active_Bus", &MapeLine1::active_Bus)
      .field("target1", &MapeLine1::target1)
      .field("target2", &MapeLine1::target2)
      .field("target3", &MapeLine1::target3)
      .field("pick1", &MapeLine1::pick1)
      .field("Drop1", &MapeLine1::Drop1)
      .field("Drop2", &MapeLine1::Drop2)
      .op("DrawPath", &MapeLine1::DrawPath);
  bind::component<targetCameraForNav>("targetCameraForNav")
      .order(kGuideCameraOrder)
      .field("player", &targetCameraForNav::player)
      .field("offset", &targetCameraForNav::offset);
  // No order is set here: the component has no start step and reads the route afresh in each late
  // update.
  bind::component<HideWhenRouteMovesOn>("HideWhenRouteMovesOn").field("stop", &HideWhenRouteMovesOn::stop);
}
