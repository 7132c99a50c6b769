// The driving camera. Smoothing is exponential in game time, 1 - e^(-rate x dt), so the
// camera closes the same share of the gap per second at any frame rate.
#include "engine/vehicle/driving_camera.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

namespace {
Vec3 flatForward(const Transform& t) {
  Vec3 f = t.forward();
  f.y = 0;
  const float len = glm::length(f);
  return len > 1e-4f ? f / len : Vec3(0, 0, 1);
}
}  // namespace

GameObject* DrivingCamera::findTarget() {
  if (GameObject* t = target.get()) return t;
  if (auto* v = runtime().findFirstActive<VehicleController>()) {
    target = &v->gameObject();
    return &v->gameObject();
  }
  return nullptr;
}

void DrivingCamera::snap() {
  GameObject* t = findTarget();
  if (!t) return;
  heading_ = flatForward(t->transform());
  const Vec3 p = t->transform().position();
  transform().setPosition(p - heading_ * distance + Vec3(0, height, 0));
  transform().lookAt(p + Vec3(0, lookHeight, 0));
  snapPending_ = false;
}

void DrivingCamera::onLateUpdate() {
  if (snapPending_) return snap();
  GameObject* t = findTarget();
  if (!t) return;
  const float dt = runtime().time().deltaTime();
  if (dt <= 0) return;
  const Vec3 p = t->transform().position();
  const float turn = 1 - std::exp(-turnSpeed * dt);
  const Vec3 h = heading_ + (flatForward(t->transform()) - heading_) * turn;
  if (glm::length(h) > 1e-4f) heading_ = glm::normalize(h);
  const Vec3 desired = p - heading_ * distance + Vec3(0, height, 0);
  const float follow = 1 - std::exp(-followSpeed * dt);
  const Vec3 here = transform().position();
  transform().setPosition(here + (desired - here) * follow);
  transform().lookAt(p + Vec3(0, lookHeight, 0));
}

}  // namespace engine
