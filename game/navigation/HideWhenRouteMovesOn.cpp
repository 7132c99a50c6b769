/*
 * Latches ledHere_ while the route targets `stop`; a mismatch before that latch leaves the object
 * visible.
 */
#include "game/navigation/HideWhenRouteMovesOn.h"

#include "game/navigation/MapeLine1.h"

void HideWhenRouteMovesOn::onLateUpdate() {
  const MapeLine1* route = MapeLine1::instance.get();
  if (!route || !stop) return;
  if (route->currentTarget() == stop.get())
    ledHere_ = true;
  else if (ledHere_)
    gameObject().setActive(false);
}
