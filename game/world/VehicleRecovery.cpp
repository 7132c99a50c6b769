/*
 * Each frame finds the vehicle, puts it back if it has left the world, and otherwise handles the
 * reset key and measures progress. Both kinds of recovery go through placementFor, which picks a
 * clear road point and a heading, and then place, which moves the vehicle and clears the stuck
 * state. That state is shared by watchProgress, which sets it, and pulse, which shows it on the
 * button.
 */
#include "game/world/VehicleRecovery.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/input/bindings.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/scene_nav.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/vehicle/driving_camera.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/level/KV_GameController.h"
#include "game/navigation/MapeLine1.h"
#include "game/stop_hold.h"
#include "game/world/road_search.h"

namespace {

using engine::kPi;

/// The objective the route line points at now, if any.
engine::GameObject* objective() {
  // The flags are tried in order, so pick1 hides Drop1 and Drop1 hides Drop2 when several are set.
  MapeLine1* route = MapeLine1::instance.get();
  if (!route) return nullptr;
  const engine::Ref<engine::GameObject>* t = route->pick1   ? &route->target1
                                             : route->Drop1 ? &route->target2
                                             : route->Drop2 ? &route->target3
                                                            : nullptr;
  return t ? t->get() : nullptr;
}

/// Half the vehicle's footprint diagonal: how far its body reaches from its origin.
float reachOf(const engine::GameObject& vehicle) {
  const auto* box = vehicle.getComponent<engine::BoxCollider>();
  // A 2.5 by 6 box has a diagonal of 6.5 and reaches 3.25; a 3 by 4 box gives 2.5 and is raised to
  // 3. Without a box, 6 is assumed.
  return box ? std::max(3.0f, 0.5f * std::hypot(box->size.x, box->size.z)) : 6.0f;
}

/// Degrees, 0 along +z, from `from` towards `to`.
float yawTowards(engine::Vec3 from, engine::Vec3 to) { return glm::degrees(std::atan2(to.x - from.x, to.z - from.z)); }

// A goal this close (m) with road all the way straight to it is faced head on.
constexpr float kFaceTheGoalWithin = 45;
// Otherwise the heading is to the route's point this far along it (m): past a short first
// leg, the way the route leaves towards the goal.
constexpr float kRouteLookAhead = 12;

/// The point `ahead` metres along the polyline, or its end.
engine::Vec3 pointAlong(const std::vector<engine::Vec3>& c, float ahead) {
  // With legs of 5 and 20 and 12 to go, the first leg leaves 7, so the point lies 7 into the
  // second. The list must not be empty, because a short route falls through to its last point.
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    const float leg = glm::length(c[i + 1] - c[i]);
    if (leg >= ahead) return c[i] + (c[i + 1] - c[i]) * (ahead / std::max(leg, 1e-4f));
    ahead -= leg;
  }
  return c.back();
}

bool straightOnTheRoad(const engine::NavMesh& mesh, engine::Vec3 from, engine::Vec3 to) {
  // Samples are less than 1.5 m apart: 30 m gives 21 steps. The start itself is not tested, but
  // the goal is.
  const int steps = static_cast<int>(glm::length(to - from) / 1.5f) + 1;
  for (int i = 1; i <= steps; ++i)
    if (!road::onRoad(mesh, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)))) return false;
  return true;
}

}  // namespace

float VehicleRecovery::headingTowards(const engine::NavMesh& mesh, engine::Vec3 from, engine::Vec3 goal,
                                      float otherwise) {
  const engine::Vec3 d = goal - from;
  // Closeness ignores height and compares squares, so no root is needed.
  if (d.x * d.x + d.z * d.z < kFaceTheGoalWithin * kFaceTheGoalWithin && straightOnTheRoad(mesh, from, goal))
    return yawTowards(from, goal);
  engine::NavPath path;
  if (!mesh.findPath(from, goal, engine::kAllNavAreas, path) || path.corners.size() < 2) return otherwise;
  const engine::Vec3 ahead = pointAlong(path.corners, kRouteLookAhead);
  const engine::Vec3 e = ahead - from;
  // A point within a metre gives a poor bearing, so the caller's heading is kept.
  return e.x * e.x + e.z * e.z > 1 ? yawTowards(from, ahead) : otherwise;
}

// The route's vehicle comes first; the search for an active controller serves scenes where the
// route or its vehicle is not set.
engine::GameObject* VehicleRecovery::vehicle() const {
  MapeLine1* route = MapeLine1::instance.get();
  if (route && route->active_Bus) return route->active_Bus.get();
  auto* v = runtime().findFirstActive<engine::VehicleController>();
  return v ? &v->gameObject() : nullptr;
}

bool VehicleRecovery::held(engine::GameObject& v) const {
  if (heldByStop(v)) return true;
  const auto* wheels = v.getComponent<engine::VehicleController>();
  if (wheels && wheels->parked()) return true;
  // The level is over once the controller has hidden the play HUD.
  KV_GameController* game = KV_GameController::instance.get();
  return game && game->PlayerOff && !game->PlayerOff->activeInHierarchy();
}

// Returning true from the callback goes on to the next component and false ends the walk, so a hit
// is not overwritten by a later box. The margin is added in the box's local units and widens it on
// all three axes.
bool VehicleRecovery::inTaggedVolume(engine::Vec3 point, float margin) const {
  bool inside = false;
  runtime().forEachLiveComponent([&](engine::Component& c) {
    auto* box = dynamic_cast<engine::BoxCollider*>(&c);
    if (!box || !box->isTrigger || !box->gameObject().activeInHierarchy()) return true;
    const std::string& tag = box->gameObject().tag();
    if (tag.empty() || tag == "Untagged") return true;
    const engine::Vec3 local = box->transform().inverseTransformPoint(point) - box->center;
    const engine::Vec3 half = box->size * 0.5f;
    inside = std::abs(local.x) < half.x + margin && std::abs(local.z) < half.z + margin &&
             std::abs(local.y) < half.y + margin;
    return !inside;
  });
  return inside;
}

// Distance is measured on the ground plane to the other body's origin, not to its surface, so the
// reach has to allow for both bodies. The vehicle being placed is skipped, or it would block
// points near itself.
bool VehicleRecovery::nearABody(engine::Vec3 point, float reach, const engine::GameObject* self) const {
  bool near = false;
  runtime().forEachLiveComponent([&](engine::Component& c) {
    auto* body = dynamic_cast<engine::RigidBody*>(&c);
    if (!body || &body->gameObject() == self || !body->gameObject().activeInHierarchy()) return true;
    const engine::Vec3 d = body->transform().position() - point;
    near = d.x * d.x + d.z * d.z < reach * reach;
    return !near;
  });
  return near;
}

bool VehicleRecovery::inWater(engine::Vec3 point) const {
  bool wet = false;
  runtime().forEachLiveComponent([&](engine::Component& c) {
    auto* box = dynamic_cast<engine::BoxCollider*>(&c);
    if (!box || !box->isTrigger || box->gameObject().tag() != "Water" || !box->gameObject().activeInHierarchy())
      return true;
    const engine::Vec3 local = box->transform().inverseTransformPoint(point) - box->center;
    const engine::Vec3 half = box->size * 0.5f;
    // Anything over the water's area counts, however high or deep: it is in the river.
    wet = std::abs(local.x) <= half.x && std::abs(local.z) <= half.z;
    return !wet;
  });
  return wet;
}

bool VehicleRecovery::offTheWorld(engine::GameObject& v) const {
  const engine::Vec3 p = v.transform().position();
  // NaN fails every comparison, so the finite checks are what catch a broken position.
  const bool out = p.y < fallDepth || std::abs(p.x) > townHalf || std::abs(p.z) > townHalf || !std::isfinite(p.x) ||
                   !std::isfinite(p.y) || !std::isfinite(p.z);
  return out && !inWater(p);
}

std::optional<VehicleRecovery::Placement> VehicleRecovery::placementFor(engine::Vec3 from, float currentYaw) const {
  engine::NavMesh& mesh = engine::SceneNav::of(runtime()).mesh();
  if (!mesh.ready()) return std::nullopt;
  engine::GameObject* v = vehicle();
  const float margin = v ? reachOf(*v) : 6.0f;
  // Search from the ground under the vehicle, or the town's edge when it went past it.
  const engine::Vec3 ground(std::clamp(from.x, -townHalf, townHalf), 0, std::clamp(from.z, -townHalf, townHalf));
  // With a reach of 3.25, a point must be 3.25 outside each tagged volume and at least 6.25 from
  // other bodies. The test point is raised by 1 to stand above the road surface.
  const std::optional<engine::Vec3> best = road::nearestPoint(mesh, ground, searchRadius, [&](engine::Vec3 p) {
    // Clear of the stops' volumes (entering one again would replay it) and of the cars
    // standing in the lane (the vehicle would be put on one and stay there).
    return !inTaggedVolume(p + engine::Vec3(0, 1, 0), margin) && !nearABody(p, margin + 3, v);
  });
  if (!best) return std::nullopt;
  Placement at{*best + engine::Vec3(0, placeHeight, 0), currentYaw};
  // The heading is worked out from the road point before the lift is added; without an objective
  // the current yaw stays.
  if (engine::GameObject* goal = objective())
    at.yaw = headingTowards(mesh, *best, goal->transform().position(), at.yaw);
  return at;
}

// Clearing anchored_ makes the next watchProgress take the new position as its start. Otherwise
// the old anchor and pedal time could mark the vehicle as stuck right after a reset.
void VehicleRecovery::place(engine::GameObject& v, const Placement& at) {
  v.transform().setPosition(at.position);
  v.transform().setEulerAngles({0, at.yaw, 0});
  if (auto* wheels = v.getComponent<engine::VehicleController>()) wheels->stop();
  if (auto* camera = runtime().findFirstActive<engine::DrivingCamera>()) camera->snap();
  ++resets_;
  stuck_ = false;
  stuckFor_ = 0;
  anchored_ = false;
}

bool VehicleRecovery::resetVehicle() {
  engine::GameObject* v = vehicle();
  if (!v || held(*v)) return false;
  const engine::Vec3 f = v->transform().forward();
  // With x first, atan2 gives 0 for a forward along +z and 90 along +x, the same convention as
  // yawTowards.
  const auto at = placementFor(v->transform().position(), glm::degrees(std::atan2(f.x, f.z)));
  if (!at) return false;
  place(*v, *at);
  return true;
}

// The anchor moves only when the vehicle gets more than stuckDistance away from it, so rocking
// back and forth on one spot counts as no progress. Pedal time adds up across pauses: two seconds,
// a release and one more second reach the default 3.
void VehicleRecovery::watchProgress(engine::GameObject& v, float dt) {
  const auto* wheels = v.getComponent<engine::VehicleController>();
  // Input that comes from outside the player's pedals does not count towards being stuck.
  const bool pedalling = wheels && !wheels->externalInput() && std::abs(wheels->lastInput().throttle) > 0.1f;
  const engine::Vec3 p = v.transform().position();
  if (!anchored_ || glm::length(p - anchor_) > stuckDistance) {
    anchor_ = p;
    anchored_ = true;
    stuckFor_ = 0;
    stuck_ = false;
    return;
  }
  if (pedalling) stuckFor_ += dt;
  stuck_ = stuckFor_ >= stuckSeconds;
}

void VehicleRecovery::pulse(float dt) {
  engine::GameObject* button = resetButton.get();
  auto* image = button ? button->getComponent<engine::ui::Image>() : nullptr;
  if (!image) return;
  // The button's own colour is kept once, before the first tint; reading it again later would take
  // a pulsing shade as the base.
  if (!buttonColor_) buttonColor_ = image->color;
  if (!stuck_) {
    image->color = *buttonColor_;
    pulsePhase_ = 0;
    return;
  }
  // Twice a second between its own colour and a bright orange.
  pulsePhase_ += dt;
  // The sine repeats every 0.5 s: k starts at 0.5, peaks at 1 after 0.125 s and falls to 0 after
  // 0.375 s.
  const float k = 0.5f + 0.5f * std::sin(pulsePhase_ * 4 * kPi);
  const engine::Color base = *buttonColor_, bright{1.0f, 0.55f, 0.1f, 1.0f};
  image->color = {base.r + (bright.r - base.r) * k, base.g + (bright.g - base.g) * k, base.b + (bright.b - base.b) * k,
                  base.a + (bright.a - base.a) * k};
}

void VehicleRecovery::onUpdate() {
  engine::GameObject* v = vehicle();
  if (!v) return;
  const float dt = runtime().time().deltaTime();
  // This comes before the held check, so a vehicle outside the world is put back even while a stop
  // holds it. When no placement is found, the next frame tries again.
  if (offTheWorld(*v)) {
    const engine::Vec3 f = v->transform().forward();
    if (auto at = placementFor(v->transform().position(), glm::degrees(std::atan2(f.x, f.z)))) place(*v, *at);
    return;
  }
  // Dropping the anchor while held makes progress count afresh from where the vehicle is let go.
  if (held(*v)) {
    stuck_ = false;
    anchored_ = false;
  } else {
    const engine::input::Input* in = engine::input::Input::find();
    // A successful reset has already cleared the stuck state, so the frame ends here; a refused
    // one goes on to watchProgress.
    if (in && engine::input::Bindings::pressed(*in, engine::input::Action::Reset) && resetVehicle()) return;
    watchProgress(*v, dt);
  }
  pulse(dt);
}
