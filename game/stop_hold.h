#pragma once
/// Whether a stop's scene holds the vehicle: the mission parks it with a drag of 7 or more
/// and gives it back at the driving drag of 0.05. Read by the HUD, the driving sounds, the
/// recovery and the bots, so it sits below every subsystem.
#include "engine/core/object.h"
#include "engine/physics/rigid_body.h"

inline constexpr float kStopHoldDrag = 1.0f;

inline bool heldByStop(const engine::GameObject& vehicle) {
  const auto* body = vehicle.getComponent<engine::RigidBody>();
  return body && body->linearDrag() > kStopHoldDrag;
}
