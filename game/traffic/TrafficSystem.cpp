#include "game/traffic/TrafficSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "game/level/KV_GameController.h"
#include "game/level/LevelLoader.h"
#include "game/mission/OnTrigerPlay.h"
#include "game/mission/OnTrigerPlayScript.h"
#include "game/navigation/MapeLine1.h"
#include "game/progress/progress.h"
#include "game/traffic/car_models.h"

engine::Ref<TrafficSystem> TrafficSystem::instance;

namespace {

using engine::Vec2;
using engine::Vec3;

Vec2 flat(Vec3 v) { return {v.x, v.z}; }
Vec2 unitFlat(Vec3 v) {
  const Vec2 f = flat(v);
  const float l = glm::length(f);
  return l > 1e-5f ? f / l : Vec2(0, 1);
}

// Cars keep this far from a trigger volume's sides, besides half their width.
constexpr float kVolumeMargin = 2.0f;
// A knock lasts this long: touching the same way again within it is the same knock.
constexpr double kKnockSeconds = 1.5;
constexpr double kWarningSeconds = 2.5;

}  // namespace

int TrafficSystem::carsForQuality(int level) {
  static constexpr int kCars[] = {0, 0, 12, 24, 40, 40};
  return kCars[std::clamp(level, 0, 5)];
}

void TrafficSystem::onCreate() { instance = this; }

void TrafficSystem::onDestroy() {
  if (instance.get() == this) instance = nullptr;
}

bool TrafficSystem::begin() {
  MapeLine1* route = MapeLine1::instance.get();
  if (!route || !route->active_Bus.get()) return false;  // the level has not started yet
  const uint64_t level = static_cast<uint64_t>(std::max(0, KV_SaveData::Instance().CurrentLevel));
  sim_ = std::make_unique<traffic::TrafficSim>(traffic::LaneNetwork::town(),
                                               static_cast<uint64_t>(seed) * 1000003ull + level);
  kinds_ = traffic::carKinds();
  root_ = runtime().createObject("TrafficCars", &gameObject());
  closeProtectedLanes();
  return true;
}

std::set<const engine::GameObject*> TrafficSystem::levelStops() const {
  // This level's stops, shown one after another as the level goes on: its pickup, middle
  // stop and drop-off, the drop point of a checkpoint level, and its own level object.
  std::set<const engine::GameObject*> out;
  const size_t n = static_cast<size_t>(std::max(0, KV_SaveData::Instance().CurrentLevel));
  if (const LevelLoader* loader = LevelLoader::Instance.get())
    for (const auto* list : {&loader->PickUp, &loader->DropOff, &loader->DroopCharacters})
      if (n < list->size() && (*list)[n].get()) out.insert((*list)[n].get());
  if (const KV_GameController* controller = KV_GameController::instance.get())
    if (n < controller->levels.size() && controller->levels[n].LevelObject.get())
      out.insert(controller->levels[n].LevelObject.get());
  if (const MapeLine1* route = MapeLine1::instance.get(); route && route->active_Bus.get()) {
    if (auto* first = route->active_Bus->getComponent<OnTrigerPlayScript>(); first && first->DropPoint.get())
      out.insert(first->DropPoint.get());
    if (auto* second = route->active_Bus->getComponent<OnTrigerPlay>(); second && second->DropPoint.get())
      out.insert(second->DropPoint.get());
  }
  return out;
}

void TrafficSystem::closeProtectedLanes() {
  traffic::LaneNetwork& net = sim_->network();
  const std::set<const engine::GameObject*> stops = levelStops();
  int closed = 0;
  // What is shown now, and every part of this level's stops (shown later); other levels'
  // hidden stops never show in this one.
  const std::function<void(engine::GameObject*, bool)> visit = [&](engine::GameObject* o, bool ours) {
    if (o->destroyRequested()) return;
    ours = ours || stops.count(o) > 0;
    if (!ours && !o->activeSelf()) return;
    for (const auto& c : o->components()) {
      auto* box = dynamic_cast<engine::BoxCollider*>(c.get());
      if (!box || !box->isTrigger) continue;
      const engine::Transform& t = o->transform();
      const Vec3 centre = t.transformPoint(box->center);
      const Vec3 ax = t.transformPoint(box->center + Vec3(box->size.x / 2, 0, 0)) - centre;
      const Vec3 az = t.transformPoint(box->center + Vec3(0, 0, box->size.z / 2)) - centre;
      closed += net.closeNear(flat(centre), unitFlat(ax), unitFlat(az), {glm::length(flat(ax)), glm::length(flat(az))},
                              kVolumeMargin + 1.0f);
    }
    if (o->compareTag("Pickable")) {
      const Vec3 p = o->transform().position();
      closed += net.closeNear(flat(p), {1, 0}, {0, 1}, {0.6f, 0.6f}, kVolumeMargin + 1.0f);
    }
    for (engine::GameObject* child : o->children()) visit(child, ours);
  };
  if (engine::Scene* scene = runtime().activeScene())
    for (engine::GameObject* o : scene->roots()) visit(o, false);
  engine::log::info("traffic: " + std::to_string(closed) + " of " + std::to_string(net.tracks().size()) +
                    " lanes and connectors closed by stops and volumes");
}

std::vector<traffic::Obstacle> TrafficSystem::playerObstacles() const {
  std::vector<traffic::Obstacle> out;
  MapeLine1* route = MapeLine1::instance.get();
  engine::GameObject* bus = route ? route->active_Bus.get() : nullptr;
  if (!bus) return out;
  const engine::Transform& t = bus->transform();
  Vec3 size{2.5f, 3, 10}, centre{0, 0, 0};
  if (auto* box = bus->getComponent<engine::BoxCollider>()) {
    size = box->size;
    centre = box->center;
  }
  const Vec2 mid = flat(t.transformPoint(centre));
  const Vec2 along = unitFlat(t.forward()) * (size.z / 2);
  out.push_back({mid - along, mid + along, size.x / 2});
  return out;
}

traffic::View TrafficSystem::view() const {
  traffic::View v;
  const engine::render::Camera* cam = engine::render::Camera::screenCamera(runtime());
  if (cam) {
    v.position = flat(cam->transform().position());
    v.forward = unitFlat(cam->transform().forward());
    // Half the widest screen's view across, and a margin for turning the camera.
    const float halfAcross = std::atan(std::tan(cam->fieldOfView * engine::kPi / 360) * 2.2f);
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
    engine::GameObject*& o = shown.object;
    if (!o) {
      shown.model = c.traits.model;
      auto& spares = spare_[c.traits.model];
      if (!spares.empty()) {
        o = spares.back();
        spares.pop_back();
        o->setActive(true);
      } else {
        o = traffic::buildCar(runtime(), root_, c.traits);
        o->addComponent<TrafficCarBody>();
      }
    }
    o->transform().setPosition({c.position.x, 0, c.position.y});
    o->transform().setRotation(engine::lookRotation({c.direction.x, 0, c.direction.y}));
  }
}

void TrafficSystem::onUpdate() {
  if (!sim_ && !begin()) return;
  const double now = runtime().time().time();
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
  if (frames_++ % 6 == 0) sim_->maintain(wanted, view(), obstacles, kinds_, frames_ == 1 ? 400 : 8);
  sim_->step(dt, obstacles);
  showCars();
}

void TrafficSystem::knockedBy(const engine::GameObject& /*car*/) {
  const double now = runtime().time().time();
  if (now - lastKnock_ < kKnockSeconds) return;
  lastKnock_ = now;
  ++knocks_;
  engine::log::info("traffic: knock " + std::to_string(knocks_));
  if (knockText.get()) knockText->setText("Knocked a car! Car knocks: " + std::to_string(knocks_));
  if (knockWarning.get()) knockWarning->setActive(true);
  warningUntil_ = now + kWarningSeconds;
}

void TrafficCarBody::onContactBegin(engine::GameObject& other) {
  if (!other.compareTag("Player")) return;
  if (TrafficSystem* traffic = TrafficSystem::instance.get()) traffic->knockedBy(gameObject());
}
