#pragma once
// A test car on flat ground, shared by the vehicle tests and benches.
#include "engine/vehicle/vehicle.h"
#include "tests/engine/physics/physics_scene.h"

namespace engine::test {

/// A 1200 kg car: the body on the root, a 2 x 1 x 4 m hull, wheels from the controller's
/// default geometry. Its origin is the middle of the hull.
inline VehicleController* addCar(Runtime& rt, Vec3 at = {0, 1.0f, 0}, std::string name = "Car") {
  GameObject* car = rt.createObject(std::move(name));
  car->setTag("Player");
  car->transform().setLocalPosition(at);
  car->addComponent<RigidBody>()->setMass(1200);
  car->addComponent<BoxCollider>()->size = {2, 1, 4};
  return car->addComponent<VehicleController>();
}

}  // namespace engine::test
