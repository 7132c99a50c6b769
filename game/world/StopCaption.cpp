/*
 * Each late update compares the hold with what was already shown. Hiding leaves shown_ true, so a
 * second hold shows nothing until the object is enabled again.
 */
#include "game/world/StopCaption.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "game/navigation/MapeLine1.h"
#include "game/stop_hold.h"

bool StopCaption::holdsVehicle() const {
  const MapeLine1* route = MapeLine1::instance.get();
  const engine::GameObject* vehicle = route ? route->active_Bus.get() : nullptr;
  if (!vehicle || !volume || !heldByStop(*vehicle)) return false;
  // Held by this stop, not another one: the vehicle stands in this stop's volume.
  const auto* box = volume->getComponent<engine::BoxCollider>();
  if (!box) return false;
  const engine::Vec3 local = volume->transform().inverseTransformPoint(vehicle->transform().position()) - box->center;
  const engine::Vec3 half = box->size * 0.5f;
  // The box test is made in the volume's own frame, so a turned volume works; height gets 2 units
  // of slack either way.
  return std::abs(local.x) <= half.x && std::abs(local.z) <= half.z && std::abs(local.y) <= half.y + 2.0f;
}

void StopCaption::onLateUpdate() {
  if (!caption) return;
  const bool held = holdsVehicle();
  if (!shown_ && held) {
    caption->setActive(true);
    shown_ = true;
  } else if (shown_ && !held && caption->activeSelf()) {
    caption->setActive(false);
  }
}
