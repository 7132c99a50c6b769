/*
 * Parenting comes before the local pose, which is then read in the vehicle's frame; without an
 * active vehicle nothing moves.
 */
#include "game/world/SeatAnchor.h"

void SeatAnchor::onStart() {
  for (const auto& v : vehicles) {
    engine::GameObject* vehicle = v.get();
    if (!vehicle || !vehicle->activeInHierarchy()) continue;
    gameObject().setParent(vehicle, false);
    gameObject().transform().setLocalPosition(seat);
    gameObject().transform().setLocalEulerAngles({0, 0, 0});
    return;
  }
}
