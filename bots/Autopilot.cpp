#include "bots/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/level/KV_GameController.h"
#include "game/navigation/MapeLine1.h"
#include "game/progress/progress.h"
#include "game/stop_hold.h"
#include "game/traffic/TrafficSystem.h"

namespace {
using engine::kPi;
// Closer than this to the end of the route the bot stands on the brake: it is in the
// objective's volume, or the stop has parked it there.
constexpr float kArrived = 2.5f;
// Bends of the route line closer together than this (metres) are one corner of the street.
constexpr float kOneCorner = 8.0f;
// ... when together they turn this much (radians) more than the sharper of them alone.
constexpr float kMuchSharper = 0.35f;

bool shown(const engine::Ref<engine::GameObject>& o) { return o.get() && o.get()->activeInHierarchy(); }

/// The point `ahead` metres along the polyline from its start.
engine::Vec3 pointAlong(const std::vector<engine::Vec3>& c, float ahead) {
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    const float seg = glm::length(c[i + 1] - c[i]);
    if (ahead <= seg) return c[i] + (c[i + 1] - c[i]) * (seg > 0 ? ahead / seg : 0.0f);
    ahead -= seg;
  }
  return c.back();
}

/// Signed change of heading (radians, seen from above) from direction `a` to `b`.
float headingChange(engine::Vec3 a, engine::Vec3 b) { return std::atan2(a.z * b.x - a.x * b.z, a.x * b.x + a.z * b.z); }

/// How far the line turns in all at corner `i` and the corners close after it: a street
/// corner often comes as two or three short bends a few metres apart, and the vehicle has
/// to take them as the one sharp turn they make together.
float turnAt(const std::vector<engine::Vec3>& c, size_t i, float within) {
  float total = 0, sharpest = 0, along = 0;
  for (size_t j = i; j + 1 < c.size() && along <= within; ++j) {
    total += headingChange(c[j] - c[j - 1], c[j + 1] - c[j]);
    sharpest = std::max(sharpest, std::abs(total));
    along += glm::length(c[j + 1] - c[j]);
  }
  return std::min(sharpest, kPi);
}

float remaining(const std::vector<engine::Vec3>& c) {
  float len = 0;
  for (size_t i = 0; i + 1 < c.size(); ++i) len += glm::length(c[i + 1] - c[i]);
  return len;
}
}  // namespace

Autopilot::Command Autopilot::steerAlong(const std::vector<engine::Vec3>& corners, engine::Vec3 position,
                                         engine::Vec3 forward, float speed, float cruise, float maxSteerDegrees) {
  Command cmd;
  if (corners.size() < 2) {
    cmd.brake = 1;
    return cmd;
  }
  std::vector<engine::Vec3> path = corners;
  path.front() = position;
  const float left = remaining(path);
  if (left < kArrived) {
    cmd.brake = 1;
    return cmd;
  }
  const float lookAhead = std::clamp(5.0f + speed * 0.8f, 8.0f, 16.0f);
  const engine::Vec3 aim = pointAlong(path, std::min(lookAhead, left));
  const engine::Vec3 flatForward = glm::normalize(engine::Vec3(forward.x, 0, forward.z));
  const engine::Vec3 to = aim - position;
  const float heading = std::atan2(flatForward.x, flatForward.z);
  const float bearing = std::atan2(to.x, to.z);
  float turn = bearing - heading;
  while (turn > kPi) turn -= 2 * kPi;
  while (turn < -kPi) turn += 2 * kPi;
  cmd.steer = std::clamp(turn / (maxSteerDegrees * kPi / 180), -1.0f, 1.0f);

  // Slow for the next bend within reach: the sharper it is, the slower.
  float target = cruise;
  float along = 0;
  for (size_t i = 1; i + 1 < path.size() && along < 45; ++i) {
    along += glm::length(path[i] - path[i - 1]);
    // The bend at this corner alone, or, where it is one of a few bends close together that
    // turn much more between them (a street corner the route line cuts in two), that corner.
    const engine::Vec3 a = glm::normalize(path[i] - path[i - 1] + engine::Vec3(1e-4f));
    const engine::Vec3 b = glm::normalize(path[i + 1] - path[i] + engine::Vec3(1e-4f));
    const float alone =
        std::acos(std::clamp(glm::dot(engine::Vec3(a.x, 0, a.z), engine::Vec3(b.x, 0, b.z)), -1.0f, 1.0f));
    const float grouped = turnAt(path, i, kOneCorner);
    const float bend = grouped > alone + kMuchSharper ? grouped : alone;
    const float cornerSpeed = std::max(3.0f, cruise * (1 - bend / kPi * 1.7f));
    target = std::min(target, cornerSpeed + along * 0.16f);
  }
  // The final approach: roll into the objective's volume slowly enough to stop in it.
  target = std::min(target, 2.0f + left * 0.3f);
  // Facing away from the aim: crawl round rather than race off.
  if (std::abs(turn) > kPi / 3) target = std::min(target, 4.0f);

  const float gap = target - speed;
  if (gap >= 0) {
    cmd.throttle = std::clamp(gap * 0.4f, 0.15f, 1.0f);
  } else {
    cmd.throttle = 0;
    cmd.brake = std::clamp(-gap * 0.5f, 0.0f, 1.0f);
  }
  return cmd;
}

void Autopilot::onUpdate() {
  if (outcome_ != Outcome::Driving) return;
  KV_GameController* controller = KV_GameController::instance.get();
  MapeLine1* route = MapeLine1::instance.get();
  if (!controller || !route) return;  // the gameplay scene has not loaded yet
  if (startTime_ < 0) {
    startTime_ = runtime().time().time();
    coinsAtStart_ = KV_SaveData::Instance().Coins();
  }
  if (shown(controller->Game_Elements.LevelComplete)) return end(Outcome::Completed);
  if (shown(controller->Game_Elements.LevelFailed)) return end(Outcome::Failed);
  if (!drives) return;

  engine::GameObject* bus = route->active_Bus.get();
  if (!bus) return;
  auto* vehicle = bus->getComponent<engine::VehicleController>();
  auto* body = bus->getComponent<engine::RigidBody>();
  if (!vehicle || !body) return;

  engine::VehicleInput input;
  const bool routed = route->pick1 || route->Drop1 || route->Drop2;
  const float speed = vehicle->forwardSpeed();
  // Off the drivable mesh (a wheel over the kerb on a tight corner) the route line has no
  // path: keep to the last one found for the same objective until the road is back.
  const int objective = route->pick1 ? 1 : route->Drop1 ? 2 : route->Drop2 ? 3 : 0;
  if (route->lastPath().corners.size() >= 2) {
    lastCorners_ = route->lastPath().corners;
    lastObjective_ = objective;
  } else if (lastObjective_ != objective) {
    lastCorners_.clear();
  }
  if (heldByStop(*bus) || !routed || lastCorners_.size() < 2) {
    input.brake = 1;  // a scripted stop holds the vehicle, or there is nowhere to go
    stuckSeconds_ = 0;
    send(*vehicle, input);
    return;
  }
  const float dt = runtime().time().deltaTime();
  const engine::Vec3 forward = bus->transform().rotation() * engine::Vec3(0, 0, 1);
  Command cmd = steerAlong(lastCorners_, bus->transform().position(), forward, speed, cruiseSpeed,
                           vehicle->steerLimitAt(speed * 3.6f));
  keepToTraffic(cmd, *bus, forward, speed, vehicle->steerLimitAt(speed * 3.6f));
  // Against a wall or a kerb stone: back off for a moment, wheels the other way.
  if (reverseSeconds_ > 0) {
    reverseSeconds_ -= dt;
    input.throttle = -0.6f;
    input.steer = -cmd.steer;
    send(*vehicle, input);
    return;
  }
  stuckSeconds_ = (cmd.throttle > 0.1f && std::abs(speed) < 0.4f) ? stuckSeconds_ + dt : 0;
  // Each time it sticks again it backs off further.
  if (stuckSeconds_ > 2.5) {
    stuckSeconds_ = 0;
    reverseSeconds_ = std::min(1.8 + 1.2 * stuckTimes_++, 6.0);
  }
  if (std::abs(speed) > 3) stuckTimes_ = 0;
  input.steer = cmd.steer;
  input.throttle = cmd.throttle;
  input.brake = cmd.brake;
  send(*vehicle, input);
}

void Autopilot::send(engine::VehicleController& vehicle, engine::VehicleInput input) const {
  if (steerOnly) input = {.steer = reverseSeconds_ > 0 ? 0.0f : input.steer};
  vehicle.setExternalInput(input);
}

void Autopilot::keepToTraffic(Command& cmd, engine::GameObject& bus, engine::Vec3 forward, float speed,
                              float maxSteer) {
  const TrafficSystem* traffic = TrafficSystem::instance.get();
  if (!traffic || !traffic->sim()) return;
  const traffic::TrafficSim& sim = *traffic->sim();
  // Drive in the lane on the right as the cars do (the route line takes the middle of the
  // street and cuts across lanes between corners), but roll into a stop as the line goes.
  const std::vector<engine::Vec3> lane = traffic::keepRight(sim.network(), lastCorners_, 70, 25);
  cmd.steer = steerAlong(lane, bus.transform().position(), forward, speed, cruiseSpeed, maxSteer).steer;
  // Behind a car, or with one crossing in front: keep the distance a car would.
  engine::Vec3 size{2.5f, 3, 10};
  if (auto* box = bus.getComponent<engine::BoxCollider>()) size = box->size;
  std::vector<engine::Vec2> ahead{{0, 0}};
  const engine::Vec3 front = bus.transform().position() + forward * (size.z / 2);
  ahead.front() = {front.x, front.z};
  // From its front bumper on: the line's first points lie under the vehicle itself.
  for (size_t i = 1; i < lane.size(); ++i)
    if (glm::dot(lane[i] - front, forward) > 0.5f) ahead.push_back({lane[i].x, lane[i].z});
  const traffic::TrafficSim::Clearance clear = sim.clearAlong(ahead, size.x / 2, 40);
  float allowed = std::sqrt(2 * 3.0f * std::max(0.0f, clear.follow - traffic::TrafficSim::kMinGap - 1));
  // A car standing against the line waits (and backs off) for the vehicle: creep past it.
  if (clear.standing < 14) allowed = std::min(allowed, 2.0f);
  if (!std::isfinite(allowed)) return;
  if (speed <= allowed) {
    cmd.throttle = std::min(cmd.throttle, std::clamp((allowed - speed) * 0.4f, 0.0f, 1.0f));
    return;
  }
  cmd.throttle = 0;
  cmd.brake = std::max(cmd.brake, allowed < 0.5f ? 1.0f : std::clamp((speed - allowed) * 0.5f + 0.2f, 0.0f, 1.0f));
}

void Autopilot::end(Outcome outcome) {
  outcome_ = outcome;
  const double took = runtime().time().time() - (startTime_ < 0 ? 0 : startTime_);
  char line[160];
  std::snprintf(line, sizeof line, "level %d %s in %.1f s game time, coins %d -> %d", levelNumber,
                outcome == Outcome::Completed ? "completed" : "failed", took, coinsAtStart_,
                KV_SaveData::Instance().Coins());
  summary_ = line;
  std::printf("%s\n", line);
  std::fflush(stdout);
  if (quitWhenDone) runtime().quit(outcome == Outcome::Completed ? 0 : 1);
}

int Autopilot::finish() {
  if (outcome_ == Outcome::Completed) return 0;
  if (outcome_ == Outcome::Failed) return 1;
  const double took = startTime_ < 0 ? 0 : runtime().time().time() - startTime_;
  char line[160];
  std::snprintf(line, sizeof line, "level %d not finished in %.1f s game time, coins %d -> %d", levelNumber, took,
                coinsAtStart_, KV_SaveData::Instance().Coins());
  summary_ = line;
  std::printf("%s\n", line);
  return 3;
}
