/*
 * Turns the start of a contact into one controller shake, scaled by the body's speed when the
 * callback runs.
 */
#include "engine/vehicle/collision_rumble.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

float CollisionRumble::strengthAt(float speed) const {
  // With the defaults, 6 m/s gives t = 0.5 and a strength of 0.3 + 0.7 * 0.5 = 0.65. A fullSpeed
  // of zero or less means full strength.
  const float t = fullSpeed > 0 ? std::clamp(std::abs(speed) / fullSpeed, 0.0f, 1.0f) : 1.0f;
  return std::clamp(minStrength + (1 - minStrength) * t, 0.0f, 1.0f);
}

void CollisionRumble::onContactBegin(GameObject&) {
  auto* vehicle = gameObject().getComponent<VehicleController>();
  if (vehicle && vehicle->externalInput()) return;  // a bot drives: nobody holds a pad
  input::Input* in = input::Input::find();
  if (!in || in->padCount() == 0) return;
  const auto* body = gameObject().getComponent<RigidBody>();
  // Without a body the speed counts as zero, which still shakes at minStrength.
  const Vec3 v = body ? body->velocity() : Vec3(0);
  in->rumble(strengthAt(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z)), seconds);
}

}  // namespace engine
