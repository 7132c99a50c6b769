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
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/kv_store.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// A target further than this from where the camera means to be has been moved (a reset, a
// level start): the camera cuts to it instead of flying across town.
constexpr float kCutDistance = 40;
// How fast the camera backs out (and comes down) again once scenery no longer blocks it
// (1/s); pulling in and rising are immediate.
constexpr float kBackOutRate = 5;
// With less room than this behind the vehicle's body (m), the view is of its back panel:
// the camera rises over the vehicle instead, in steps of kLiftStep up to kMostLift.
constexpr float kRoomBehindBody = 2;
constexpr float kLiftStep = 0.25f;  // radians
constexpr float kMostLift = 1.25f;
constexpr float kSteepest = 1.45f;  // radians above the horizontal, short of straight down
// How far outside the vehicle's body the camera stays (m): its near plane reaches 0.3 m
// in front of it, and that must not cut into the body either.
constexpr float kBodyGap = 0.6f;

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

/// How far from `from` along the unit `dir` the line leaves the vehicle's box collider grown
/// by `margin`; 0 when `from` is outside it or the vehicle has none.
float exitFromBody(const GameObject& vehicle, Vec3 from, Vec3 dir, float margin) {
  const auto* box = vehicle.getComponent<BoxCollider>();
  if (!box) return 0;
  const Transform& t = vehicle.transform();
  const Vec3 lo = box->center - box->size * 0.5f - Vec3(margin);
  const Vec3 hi = box->center + box->size * 0.5f + Vec3(margin);
  const Vec3 o = t.inverseTransformPoint(from);
  const Vec3 d = t.inverseTransformPoint(from + dir) - o;  // local units per metre along dir
  float out = 1e9f;
  for (int i = 0; i < 3; ++i) {
    if (o[i] < lo[i] || o[i] > hi[i]) return 0;
    if (d[i] > 1e-6f) out = std::min(out, (hi[i] - o[i]) / d[i]);
    if (d[i] < -1e-6f) out = std::min(out, (lo[i] - o[i]) / d[i]);
  }
  return out;
}

/// `span` tilted up by `lift` radians in its own vertical plane, no steeper than kSteepest.
Vec3 raised(Vec3 span, float lift) {
  if (lift <= 0) return span;
  const float across = std::hypot(span.x, span.z);
  if (across < 1e-4f) return span;
  const float length = glm::length(span);
  const float up = std::min(std::atan2(span.y, across) + lift, kSteepest);
  const Vec3 flat = Vec3(span.x, 0, span.z) / across;
  return (flat * std::cos(up) + Vec3(0, std::sin(up), 0)) * length;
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
  lift_ = 0;
  const Vec3 pivot = pivotOf(*t);
  free_ = t->transform().position() + offsetFor(yaw_);
  transform().setPosition(clearOfScenery(pivot, underARoof(t->transform().position(), pivot, free_), 0, *t));
  transform().lookAt(pivot);
  snapPending_ = false;
}

void DrivingCamera::onUpdate() {
  const input::Input* in = input::Input::find();
  if (in && input::Bindings::pressed(*in, input::Action::Camera)) toggleView();
}

float DrivingCamera::roomAlong(Vec3 pivot, Vec3 span, const GameObject& body) const {
  const float full = glm::length(span);
  const Vec3 dir = span / full;
  const float skin = exitFromBody(body, pivot, dir, kBodyGap);
  if (skin >= full) return 0;  // the whole way lies inside the vehicle
  PhysicsWorld* world = PhysicsWorld::of(runtime());
  RaycastHit hit;
  if (!world || !world->sphereCastStatic(pivot + dir * skin, dir, clearance, full - skin, &hit)) return full;
  return skin + hit.distance;
}

Vec3 DrivingCamera::clearOfScenery(Vec3 pivot, Vec3 wanted, float dt, const GameObject& body) {
  const Vec3 span = wanted - pivot;
  const float full = glm::length(span);
  if (full < 1e-3f) return wanted;
  const auto skinOf = [&](Vec3 line) { return exitFromBody(body, pivot, line / full, kBodyGap); };
  // The room a line leaves beyond the body, against what it should leave.
  const auto spare = [&](Vec3 line) {
    const float skin = skinOf(line);
    return skin >= full ? -1 : roomAlong(pivot, line, body) - skin - std::min(kRoomBehindBody, full - skin);
  };
  // Rise until the line has room enough beyond the body (or as much as any has).
  float need = 0;
  if (spare(span) < 0) {
    float best = -1e9f;
    for (float lift = kLiftStep; lift <= kMostLift + 1e-4f; lift += kLiftStep) {
      const float s = spare(raised(span, lift));
      if (s > best) best = s, need = lift;
      if (s >= 0) break;
    }
  }
  if (need >= lift_ || dt <= 0)
    lift_ = need;
  else
    lift_ += (need - lift_) * (1 - std::exp(-kBackOutRate * dt));
  const Vec3 line = raised(span, lift_);
  const float room = roomAlong(pivot, line, body);
  if (reach_ < 0 || room < reach_ || dt <= 0)
    reach_ = room;
  else
    reach_ = std::min(room, reach_ + (room - reach_) * (1 - std::exp(-kBackOutRate * dt)));
  // Never closer than the body's own skin: the camera stands outside the vehicle.
  return pivot + line / full * std::clamp(reach_, std::min(skinOf(line), full), full);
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
  transform().setPosition(clearOfScenery(pivot, underARoof(p, pivot, free_), dt, *t));
  transform().lookAt(pivot);
}

}  // namespace engine
