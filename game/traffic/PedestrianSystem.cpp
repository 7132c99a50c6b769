/*
 * Fills the town's pavements with walking people and shows them. A seeded simulation decides where
 * each person is; this component feeds it the vehicles and the view, and lends each person a
 * dressed figure from a pool. Nothing happens until the level has a seed; then the simulation is
 * made and the walkways near stops and protected volumes are closed. Each unpaused frame then runs
 * in a fixed order: gather vehicles, adjust the crowd on every sixth frame, step the simulation,
 * tell the traffic who is on the road, and place the figures.
 */
#include "game/traffic/PedestrianSystem.h"

#include <algorithm>
#include <string>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_surface.h"
#include "engine/render/quality_settings.h"
#include "game/navigation/MapeLine1.h"
#include "game/progress/progress.h"
#include "game/traffic/TrafficSystem.h"
#include "game/traffic/car_models.h"
#include "game/traffic/level_seed.h"
#include "game/traffic/protected_volumes.h"
#include "game/world/CharacterModel.h"
#include "game/world/town_blocks.h"
#include "game/world/town_ground.h"

engine::Ref<PedestrianSystem> PedestrianSystem::instance;

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// People keep this far from a trigger volume's sides: a stop's walkers and the scene
// camera's view of them stay theirs alone.
constexpr float kPeopleMargin = 4.0f;
// ... and from a bus shelter's middle (it stands across most of the pavement).
constexpr float kShelterReach = 6.0f;
// The number of looks handed to the simulation; buildFigure derives a distinct mix of colours for
// each of them.
constexpr int kOutfits = 16;
constexpr float kAnimatedWithin = 70;

// clang-format off
constexpr Color kShirts[] = {{0.82f, 0.2f, 0.2f, 1}, {0.2f, 0.45f, 0.85f, 1}, {0.95f, 0.8f, 0.25f, 1},
                             {0.3f, 0.65f, 0.35f, 1}, {0.92f, 0.92f, 0.9f, 1}, {0.55f, 0.3f, 0.65f, 1},
                             {0.95f, 0.55f, 0.2f, 1}, {0.25f, 0.25f, 0.3f, 1}};
constexpr Color kTrousers[] = {{0.2f, 0.3f, 0.55f, 1}, {0.45f, 0.45f, 0.48f, 1}, {0.7f, 0.62f, 0.45f, 1},
                               {0.12f, 0.12f, 0.14f, 1}};
constexpr Color kSkins[] = {{0.95f, 0.78f, 0.62f, 1}, {0.55f, 0.36f, 0.24f, 1}, {0.8f, 0.6f, 0.42f, 1}};
constexpr Color kHairs[] = {{0.08f, 0.07f, 0.07f, 1}, {0.35f, 0.22f, 0.12f, 1}, {0.88f, 0.75f, 0.42f, 1},
                            {0.62f, 0.62f, 0.62f, 1}};
// clang-format on

engine::GameObject* buildFigure(engine::Runtime& rt, engine::GameObject* parent, int look) {
  engine::GameObject* o = rt.createObject("Pedestrian", parent);
  o->setActive(false);  // dressed before it is made
  auto* model = o->addComponent<CharacterModel>();
  // Look 13 gets shirt 5, trousers 2, skin 1 and hair 1. Looks 8 apart, such as 5 and 13, share
  // shirt, trousers and hair and differ in skin alone, so changing the 7 or the number of skins
  // can make them identical. Each material's name carries the same index as its colour, so one
  // name stands for one colour.
  const size_t n = static_cast<size_t>(look);
  model->shirt = traffic::material("TownShirt" + std::to_string(n % 8), kShirts[n % 8]);
  model->trousers = traffic::material("TownTrousers" + std::to_string(n / 2 % 4), kTrousers[n / 2 % 4]);
  model->skin = traffic::material("TownSkin" + std::to_string(n * 7 % 3), kSkins[n * 7 % 3]);
  model->hair = traffic::material("TownHair" + std::to_string(n * 5 % 4), kHairs[n * 5 % 4]);
  auto* animator = o->addComponent<engine::Animator>();
  animator->controller = engine::Assets::find<engine::AnimatorController>("Humanoid");
  animator->applyRootMotion = false;  // the simulation moves them
  o->setActive(true);
  return o;
}

}  // namespace

int PedestrianSystem::peopleForQuality(int level) {
  // Indexed by quality level: none at 0 and 1, then 20, 36, 60 and 60. Levels outside the table
  // are limited to its ends, so 7 gives 60.
  static constexpr int kPeople[] = {0, 0, 20, 36, 60, 60};
  return kPeople[std::clamp(level, 0, 5)];
}

void PedestrianSystem::onCreate() { instance = this; }

void PedestrianSystem::onDestroy() {
  // Another system may have taken the place since, and its entry must survive this one's end.
  if (instance.get() == this) instance = nullptr;
}

bool PedestrianSystem::begin() {
  const std::optional<uint64_t> levelSeed = traffic::levelSeed(seed);
  // sim_ stays null, so onUpdate tries again on the next frame.
  if (!levelSeed) return false;  // the level has not started yet
  sim_ = std::make_unique<traffic::PedestrianSim>(traffic::PavementNetwork::town(), *levelSeed);
  root_ = runtime().createObject("TownPeople", &gameObject());
  // Needs sim_, whose network it changes, and runs before the first maintain call so that the
  // closures are in place when the crowd is first filled.
  closeProtectedWalkways();
  return true;
}

void PedestrianSystem::closeProtectedWalkways() {
  traffic::PavementNetwork& net = sim_->network();
  int closed = 0;
  for (const traffic::GroundBox& b : traffic::protectedVolumes(runtime()))
    closed += net.closeNear(b.centre, b.axisX, b.axisZ, b.half, b.roadWorks ? 1.5f : kPeopleMargin);
  // Every stop's shelter, this level's or not: people waiting there are the stop's own.
  std::vector<engine::GameObject*> todo;
  // With no active scene the list stays empty, and only the protected volumes close walkways.
  if (engine::Scene* scene = runtime().activeScene()) todo.assign(scene->roots().begin(), scene->roots().end());
  while (!todo.empty()) {
    engine::GameObject* o = todo.back();
    todo.pop_back();
    // Skipping an inactive object also skips everything below it, as its children are never put on
    // the list.
    if (!o->activeInHierarchy()) continue;
    if (o->name() == "BusShelter" || o->name() == "SpeedCameraPole") {
      const Vec3 p = o->transform().position();
      // A square reaching 6 to each side of the object along the world axes, with no further
      // margin.
      closed += net.closeNear({p.x, p.z}, {1, 0}, {0, 1}, {kShelterReach, kShelterReach}, 0);
      // The town draws no crossing by a stop: none is walked there either.
      if (o->name() == "BusShelter") closed += closeCrossingsAt({p.x, p.z});
      continue;
    }
    if (auto* drive = o->getComponent<engine::NavSurface>(); drive && o->name() == "ForecourtDrive") {
      // The fuel station's forecourt and its driveway over the pavement: vehicles turn in
      // and out all along it, so nobody walks or crosses there.
      const Vec3 c = o->transform().transformPoint(drive->center);
      closed += net.closeNear({c.x, c.z}, {1, 0}, {0, 1}, {drive->size.x / 2, drive->size.z / 2}, 1);
    }
    for (engine::GameObject* c : o->children()) todo.push_back(c);
  }
  engine::log::info("pedestrians: " + std::to_string(closed) + " of " + std::to_string(net.walkways().size()) +
                    " walkways closed by stops and volumes");
}

int PedestrianSystem::closeCrossingsAt(Vec2 shelter) {
  int closed = 0;
  const std::vector<world::CrossingPlan> plans = world::townCrossings();
  for (traffic::Walkway& w : sim_->network().walkways()) {
    if (!w.crossing || w.closed) continue;
    // The network's crossings and the town's plans are separate lists. They are matched by
    // position: a plan belongs to a walkway when its centre lies less than 1 from the walkway's
    // middle.
    const Vec2 middle = w.path.at(w.length() / 2);
    for (const world::CrossingPlan& c : plans)
      if (glm::length(c.centre - middle) < 1 && world::crossingAtStop(c, shelter)) {
        w.closed = true;
        ++closed;
      }
  }
  return closed;
}

std::vector<traffic::Vehicle> PedestrianSystem::vehicles() {
  std::vector<traffic::Vehicle> out;
  const float dt = runtime().time().deltaTime();
  // The player's entries go in ahead of the traffic, because onUpdate looks at the first entry
  // alone to learn whether there is a player.
  for (const traffic::Obstacle& o : TrafficSystem::playerObstacles()) {
    traffic::Vehicle v;
    v.centre = (o.rear + o.front) * 0.5f;
    const Vec2 along = o.front - o.rear;
    v.halfLength = glm::length(along) / 2;
    // Dividing by the full length gives a unit vector. From rear (0, 0) to front (0, 4) the centre
    // is (0, 2), the half length 2 and the heading (0, 1). An obstacle with almost no length gets
    // a fixed heading instead of a division by zero.
    v.heading = v.halfLength > 1e-4f ? along / (2 * v.halfLength) : Vec2(0, 1);
    v.halfWidth = o.halfWidth;
    v.player = true;
    // lastPlayer_ still holds the previous frame's centre here. A move of 0.2 in 0.02 s gives a
    // speed of 10; a reset that moves the vehicle 30 in that time gives 1500 and is zeroed below.
    if (hadPlayer_ && dt > 0) v.velocity = (v.centre - lastPlayer_) / dt;
    // A jump (a reset onto the road, a new level) is no speed.
    if (glm::length(v.velocity) > 40) v.velocity = {0, 0};
    out.push_back(v);
  }
  if (const TrafficSystem* traffic = TrafficSystem::instance.get(); traffic && traffic->sim())
    for (const traffic::Car& c : traffic->sim()->cars())
      out.push_back({c.position, c.direction, c.traits.length / 2, c.traits.width / 2, c.direction * c.speed, false});
  return out;
}

engine::GameObject* PedestrianSystem::figureOf(int id) const {
  const auto it = shown_.find(id);
  return it == shown_.end() ? nullptr : it->second.object;
}

void PedestrianSystem::showPeople() {
  // Figures of people who have left are put away first, so that newcomers in the loop below can
  // take them over in the same frame.
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (sim_->person(it->first)) {
      ++it;
      continue;
    }
    it->second.object->setActive(false);
    // Spares are kept by look, because a figure's colours are set once, when it is built.
    spare_[it->second.look].push_back(it->second.object);
    it = shown_.erase(it);
  }
  for (const traffic::Pedestrian& p : sim_->people()) {
    // Adds an empty entry for a person not seen before; its null object is what marks the need for
    // a figure.
    Shown& shown = shown_[p.id];
    if (!shown.object) {
      shown.look = p.look;
      auto& spares = spare_[p.look];
      if (!spares.empty()) {
        shown.object = spares.back();
        spares.pop_back();
        shown.object->setActive(true);
      } else {
        shown.object = buildFigure(runtime(), root_, p.look);
      }
      // Set to the opposite on purpose: the comparison below then differs and sends the animator
      // the right state, whatever a reused figure was doing before.
      shown.walking = !p.moving;  // set below
    }
    engine::GameObject* o = shown.object;
    // The simulation works on the flat ground plane, so its y is the world's z, and the height
    // comes from the ground.
    o->transform().setPosition({p.position.x, world::groundHeight(p.position.x, p.position.y), p.position.y});
    o->transform().setRotation(engine::lookRotation({p.facing.x, 0, p.facing.y}));
    if (shown.walking != p.moving) {
      shown.walking = p.moving;
      if (auto* animator = o->getComponent<engine::Animator>()) animator->setBool("Walking", p.moving);
    }
    // Far off, a stride is too small to see: their pose stands still (and costs nothing).
    const bool near = glm::length(p.position - viewer_) < kAnimatedWithin;
    if (near != shown.animated) {
      shown.animated = near;
      if (auto* animator = o->getComponent<engine::Animator>()) animator->setEnabled(near);
    }
  }
}

void PedestrianSystem::onUpdate() {
  if (!sim_ && !begin()) return;
  const float dt = runtime().time().deltaTime();
  if (dt <= 0) return;  // paused
  const std::vector<traffic::Vehicle> around = vehicles();
  // Updated only after vehicles() has run, since that call measures the player's speed against the
  // old values.
  hadPlayer_ = !around.empty() && around.front().player;
  if (hadPlayer_) lastPlayer_ = around.front().centre;
  // Read anew each frame, so a change of quality during play reaches the crowd at the next
  // maintain call.
  const int wanted = peopleForQuality(engine::render::QualitySettings::qualityLevel());
  // The counter goes up inside the test, so the first pass already sees frames_ at 1 and hands
  // maintain 600 where later passes hand it 10.
  if (frames_++ % 6 == 0) {
    traffic::View view;
    if (const TrafficSystem* traffic = TrafficSystem::instance.get()) view = traffic->lastView();
    view.sightDistance = std::min(view.sightDistance, traffic::PedestrianSim::kFar);
    // Refreshed only in this block, so the distance test in showPeople may use a position up to
    // five frames old.
    viewer_ = view.position;
    sim_->maintain(wanted, view, around, kOutfits, frames_ == 1 ? 600 : 10);
  }
  sim_->step(dt, around);
  if (TrafficSystem* traffic = TrafficSystem::instance.get()) {
    // Sent after the step, so the traffic reacts to where people are now.
    traffic->setCrossing(sim_->onRoad());
    if (sim_->nearMissesThisStep() > 0) {
      engine::log::info("pedestrians: near miss " + std::to_string(sim_->nearMisses()));
      traffic->warn("hud.near_miss", {std::to_string(sim_->nearMisses())});
    }
  }
  // Comes last, so the figures show this frame's positions.
  showPeople();
}
