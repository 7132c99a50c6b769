// The driving camera. Smoothing is in game time and frame-rate independent: the position
// closes 1 - e^(-rate x dt) of its gap per frame, the heading follows the exact step of a
// critically damped spring.
#include "engine/vehicle/driving_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/kv_store.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// A target further than this from where the camera means to be has been moved (a reset, a
// level start): the camera cuts to it instead of flying across town.
constexpr float kCutDistance = 40;
// How fast the camera backs out again once scenery no longer blocks it (1/s); pulling in
// is immediate.
constexpr float kBackOutRate = 2.5f;

float wrapAngle(float a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  return a;
}

float yawOf(const Transform& t) {
  const Vec3 f = t.forward();
  if (f.x * f.x + f.z * f.z < 1e-8f) return 0;
  return std::atan2(f.x, f.z);
}

std::string_view prefText(DrivingCamera::View v) { return v == DrivingCamera::View::Parking ? "parking" : "chase"; }

}  // namespace

GameObject* DrivingCamera::findTarget() {
  if (GameObject* t = target.get()) return t;
  if (auto* v = runtime().findFirstActive<VehicleController>()) {
    target = &v->gameObject();
    return &v->gameObject();
  }
  return nullptr;
}

void DrivingCamera::onEnable() {
  view_ = KvStore::prefs().getString(kViewPreference) == "parking" ? View::Parking : View::Chase;
  snapPending_ = true;
}

void DrivingCamera::setView(View v) {
  if (v == view_) return;
  view_ = v;
  KvStore::prefs().setString(kViewPreference, prefText(v));
  reach_ = -1;  // the new view finds its own room
}

void DrivingCamera::toggleView() { setView(view_ == View::Chase ? View::Parking : View::Chase); }

Vec3 DrivingCamera::offsetFor(float yaw) const { return offsetFor(yaw, view_); }

Vec3 DrivingCamera::offsetFor(float yaw, View v) const {
  const Vec3 back(-std::sin(yaw), 0, -std::cos(yaw));
  if (v == View::Parking) return back * parkingDistance + Vec3(0, parkingHeight, 0);
  return back * distance + Vec3(0, height, 0);
}

Vec3 DrivingCamera::underARoof(Vec3 vehicle, Vec3 pivot, Vec3 wanted) const {
  if (view_ != View::Parking) return wanted;
  PhysicsWorld* world = PhysicsWorld::of(runtime());
  const Vec3 span = wanted - pivot;
  const float full = glm::length(span);
  RaycastHit hit;
  if (!world || full < 1e-3f || !world->sphereCastStatic(pivot, span, clearance, full, &hit)) return wanted;
  // A roof over the vehicle (the fuel canopy) would bring the high view down onto the
  // vehicle's own roof: from behind, as the chase view, until the way up is clear.
  const Vec3 behind = vehicle + offsetFor(yaw_, View::Chase);
  return hit.distance < glm::length(behind - pivot) ? behind : wanted;
}

Vec3 DrivingCamera::pivotOf(const GameObject& t) const { return t.transform().position() + Vec3(0, lookHeight, 0); }

void DrivingCamera::snap() {
  GameObject* t = findTarget();
  if (!t) return;
  yaw_ = yawOf(t->transform());
  yawRate_ = 0;
  reach_ = -1;
  const Vec3 pivot = pivotOf(*t);
  free_ = t->transform().position() + offsetFor(yaw_);
  transform().setPosition(clearOfScenery(pivot, underARoof(t->transform().position(), pivot, free_), 0));
  transform().lookAt(pivot);
  snapPending_ = false;
}

void DrivingCamera::onUpdate() {
  const input::Input* in = input::Input::find();
  if (in && input::Bindings::pressed(*in, input::Action::Camera)) toggleView();
}

Vec3 DrivingCamera::clearOfScenery(Vec3 pivot, Vec3 wanted, float dt) {
  const Vec3 span = wanted - pivot;
  const float full = glm::length(span);
  if (full < 1e-3f) return wanted;
  float room = full;
  if (PhysicsWorld* world = PhysicsWorld::of(runtime())) {
    RaycastHit hit;
    if (world->sphereCastStatic(pivot, span, clearance, full, &hit)) room = hit.distance;
  }
  if (reach_ < 0 || room < reach_ || dt <= 0)
    reach_ = room;
  else
    reach_ = std::min(room, reach_ + (room - reach_) * (1 - std::exp(-kBackOutRate * dt)));
  return pivot + span / full * std::min(reach_, full);
}

void DrivingCamera::onLateUpdate() {
  if (snapPending_) return snap();
  GameObject* t = findTarget();
  if (!t) return;
  const float dt = runtime().time().deltaTime();
  if (dt <= 0) return;
  const Vec3 p = t->transform().position();
  const Vec3 pivot = pivotOf(*t);

  // Critically damped: x'' = -w^2 x - 2 w x', stepped exactly for this frame.
  const float goal = yawOf(t->transform());
  const float w = std::max(turnSpeed, 0.1f);
  float x = wrapAngle(yaw_ - goal);
  const float decay = std::exp(-w * dt);
  const float carry = (yawRate_ + w * x) * dt;
  yawRate_ = (yawRate_ - w * carry) * decay;
  x = (x + carry) * decay;
  yaw_ = wrapAngle(goal + x);

  const Vec3 desired = p + offsetFor(yaw_);
  // The follow smooths where the camera would be with nothing in the way, so a pull-in for
  // a lamp post does not leave the camera lagging behind afterwards.
  if (glm::length(desired - free_) > kCutDistance) return snap();
  free_ += (desired - free_) * (1 - std::exp(-followSpeed * dt));
  transform().setPosition(clearOfScenery(pivot, underARoof(p, pivot, free_), dt));
  transform().lookAt(pivot);
}

}  // namespace engine
