/*
 * Drives the traffic simulation from the scene's frame loop and mirrors its cars as scene objects.
 * onUpdate keeps trying begin until the level has a seed, then gathers obstacles, tops up the cars
 * every sixth unpaused frame, steps the simulation and lets showCars copy positions over. Objects
 * of cars that went away are hidden and kept by model for reuse. In the other direction, a car's
 * TrafficCarBody reports contact with the player to knockedBy, which counts knocks and raises a
 * warning that onUpdate later hides.
 */
#include "game/traffic/TrafficSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "game/navigation/MapeLine1.h"
#include "game/progress/progress.h"
#include "game/traffic/car_models.h"
#include "game/traffic/level_seed.h"
#include "game/traffic/protected_volumes.h"

engine::Ref<TrafficSystem> TrafficSystem::instance;

namespace {

using engine::Vec2;
using engine::Vec3;

using traffic::ground;
using traffic::unitGround;

// Cars keep this far from a trigger volume's sides, besides half their width.
constexpr float kVolumeMargin = 2.0f;
// A knock lasts this long: touching the same way again within it is the same knock.
constexpr double kKnockSeconds = 1.5;
constexpr double kWarningSeconds = 2.5;

}  // namespace

int TrafficSystem::carsForQuality(int level) {
  // Levels outside 0 to 5 are clamped: -1 gives 0 cars and 7 gives 40.
  static constexpr int kCars[] = {0, 0, 12, 24, 40, 40};
  return kCars[std::clamp(level, 0, 5)];
}

void TrafficSystem::onCreate() { instance = this; }

void TrafficSystem::onDestroy() {
  // Clears the pointer only if it is still this object, so a newer system that has already
  // registered itself stays reachable.
  if (instance.get() == this) instance = nullptr;
}

bool TrafficSystem::begin() {
  const std::optional<uint64_t> levelSeed = traffic::levelSeed(seed);
  if (!levelSeed) return false;  // the level has not started yet
  // sim_ doubles as the "has begun" flag in onUpdate, so it is set only once the seed exists.
  // closeProtectedLanes below needs it too.
  sim_ = std::make_unique<traffic::TrafficSim>(traffic::LaneNetwork::town(), *levelSeed);
  kinds_ = traffic::carKinds();
  root_ = runtime().createObject("TrafficCars", &gameObject());
  closeProtectedLanes();
  return true;
}

void TrafficSystem::closeProtectedLanes() {
  traffic::LaneNetwork& net = sim_->network();
  int closed = 0;
  // The extra 1.0 is half the width of the widest car shape (2.0), so the tested margin is 3 m.
  // closeNear counts newly closed tracks only, so a lane near two volumes adds one to the sum.
  for (const traffic::GroundBox& b : traffic::protectedVolumes(runtime()))
    closed += net.closeNear(b.centre, b.axisX, b.axisZ, b.half, kVolumeMargin + 1.0f);
  engine::log::info("traffic: " + std::to_string(closed) + " of " + std::to_string(net.tracks().size()) +
                    " lanes and connectors closed by stops and volumes");
}

std::vector<traffic::Obstacle> TrafficSystem::playerObstacles() {
  std::vector<traffic::Obstacle> out;
  MapeLine1* route = MapeLine1::instance.get();
  engine::GameObject* bus = route ? route->active_Bus.get() : nullptr;
  if (!bus) return out;
  const engine::Transform& t = bus->transform();
  // Stands in for the vehicle's size when it has no box collider: 2.5 wide and 10 long.
  Vec3 size{2.5f, 3, 10}, centre{0, 0, 0};
  if (auto* box = bus->getComponent<engine::BoxCollider>()) {
    size = box->size;
    centre = box->center;
  }
  const Vec2 mid = ground(t.transformPoint(centre));
  const Vec2 along = unitGround(t.forward()) * (size.z / 2);
  // The obstacle is a line from rear to front with a half width. With the default size its ends
  // lie 5 m either side of the middle and the half width is 1.25.
  out.push_back({mid - along, mid + along, size.x / 2});
  return out;
}

traffic::View TrafficSystem::view() const {
  traffic::View v;
  const engine::render::Camera* cam = engine::render::Camera::screenCamera(runtime());
  if (cam) {
    v.position = ground(cam->transform().position());
    v.forward = unitGround(cam->transform().forward());
    // Half the widest screen's view across, and a margin for turning the camera.
    const float halfAcross = std::atan(std::tan(cam->fieldOfView * engine::kPi / 360) * 2.2f);
    // fieldOfView is in degrees and pi / 360 turns it into half the angle in radians. With 60
    // degrees: tan 30 is 0.577, times 2.2 is 1.27, whose arctangent is 0.90; with the 0.3 margin
    // that is 1.20 rad, or about 69 degrees to each side.
    v.halfAngleCos = std::cos(std::min(engine::kPi * 0.9f, halfAcross + 0.3f));
  } else if (!playerObstacles().empty()) {
    const traffic::Obstacle p = playerObstacles().front();
    v.position = (p.rear + p.front) * 0.5f;
    v.forward = glm::normalize(p.front - p.rear);
  }
  v.sightDistance = std::min(320.0f, engine::render::QualitySettings::current().drawDistance + 20);
  return v;
}

void TrafficSystem::showCars() {
  // Cars the simulation took away go back to the spares, hidden.
  for (auto it = shown_.begin(); it != shown_.end();) {
    // This pass comes before the placing loop, so an object freed now can be taken by a new car of
    // the same model in the same frame.
    if (sim_->car(it->first)) {
      ++it;
      continue;
    }
    it->second.object->setActive(false);
    spare_[it->second.model].push_back(it->second.object);
    it = shown_.erase(it);
  }
  for (const traffic::Car& c : sim_->cars()) {
    Shown& shown = shown_[c.id];
    // A reference into the map's entry, so assigning o below also stores the object for later
    // frames. A null here means the car is new.
    engine::GameObject*& o = shown.object;
    if (!o) {
      shown.model = c.traits.model;
      auto& spares = spare_[c.traits.model];
      if (!spares.empty()) {
        // Model fixes both shape and paint, so a spare of the same model needs no rebuilding, and
        // it already carries its TrafficCarBody.
        o = spares.back();
        spares.pop_back();
        o->setActive(true);
      } else {
        o = traffic::buildCar(runtime(), root_, c.traits);
        o->addComponent<TrafficCarBody>();
      }
    }
    // The simulation is flat: its y is the scene's z, and cars stand at height 0.
    o->transform().setPosition({c.position.x, 0, c.position.y});
    o->transform().setRotation(engine::lookRotation({c.direction.x, 0, c.direction.y}));
  }
}

void TrafficSystem::onUpdate() {
  if (!sim_ && !begin()) return;
  const double now = runtime().time().time();
  // Handled before the pause check below; -1 means no warning is showing.
  if (warningUntil_ >= 0 && now > warningUntil_) {
    if (knockWarning.get()) knockWarning->setActive(false);
    warningUntil_ = -1;
  }
  const float dt = runtime().time().deltaTime();
  if (dt <= 0) return;  // paused
  std::vector<traffic::Obstacle> obstacles = playerObstacles();
  obstacles.insert(obstacles.end(), crossing_.begin(), crossing_.end());
  const int wanted = carsForQuality(engine::render::QualitySettings::qualityLevel());
  // The first call fills the town at once; after that a few tries now and then.
  if (frames_++ % 6 == 0) {
    // frames_ has already been raised here, so 1 marks the first call, which gets 400 tries
    // instead of 8.
    lastView_ = view();
    sim_->maintain(wanted, lastView_, obstacles, kinds_, frames_ == 1 ? 400 : 8);
  }
  sim_->step(dt, obstacles);
  showCars();
}

void TrafficSystem::knockedBy(const engine::GameObject& car) {
  const double now = runtime().time().time();
  // Pushing on against the same car (stuck behind it at a junction) is the one knock, for
  // as long as the touches keep coming.
  const bool sameKnock = now - lastTouch_ < kKnockSeconds && &car == lastCar_;
  // Updated before the early return, so steady touching keeps extending the same knock. Touches of
  // one car at 10.0, 11.0 and 12.0 s count once, although the last comes 2 s after the counted
  // one. Another car touched at 11.0 is not counted either, being within 1.5 s of the knock at
  // 10.0.
  lastTouch_ = now;
  lastCar_ = &car;
  if (sameKnock || now - lastKnock_ < kKnockSeconds) return;
  lastKnock_ = now;
  ++knocks_;
  engine::log::info("traffic: knock " + std::to_string(knocks_));
  warn("hud.car_knock", {std::to_string(knocks_)});
}

void TrafficSystem::warn(const std::string& key, std::vector<std::string> args) {
  if (knockText.get()) knockText->setKey(key, std::move(args));
  if (knockWarning.get()) knockWarning->setActive(true);
  // A second warning while one is showing replaces the text and restarts the time.
  warningUntil_ = runtime().time().time() + kWarningSeconds;
}

void TrafficCarBody::onContactBegin(engine::GameObject& other) {
  if (!other.compareTag("Player")) return;
  if (TrafficSystem* traffic = TrafficSystem::instance.get()) traffic->knockedBy(gameObject());
}
