/*
 * Does its vehicle lookup and its following in sequences that resume at the end of the frame; each
 * late update starts a new one that moves the camera once and finishes.
 */
#include "game/navigation/targetCameraForNav.h"

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/vehicle/vehicle_controller.h"

void targetCameraForNav::onStart() { startSequence(delay()); }

engine::Task targetCameraForNav::delay() {
  co_await engine::endOfFrame();
  // A vehicle bound by the scene is kept. The search runs once, so one activated later is not
  // picked up.
  if (!player) {
    if (auto* vehicle = runtime().findFirstActive<engine::VehicleController>()) player = &vehicle->gameObject();
  }
}

void targetCameraForNav::onLateUpdate() { startSequence(delayupdate()); }

engine::Task targetCameraForNav::delayupdate() {
  co_await engine::endOfFrame();
  if (!player) co_return;  // nothing to follow: the scene has no active vehicle
  gameObject().transform().setPosition(player->transform().position() + offset);
}
