/*
 * Turns each mission step into direct calls on scene objects, their components and the level and
 * route singletons. Components are looked up afresh on every call and nothing is cached, so a step
 * acts on the scene as it is at that moment. The singleton pointers are dereferenced without a
 * check, so those objects must exist before a step that uses them runs.
 */
#include "game/mission/mission_steps.h"

#include <array>
#include <charconv>

#include "engine/animation/animator.h"
#include "engine/core/errors.h"
#include "engine/physics/rigid_body.h"
#include "game/actors/lerp.h"
#include "game/level/GameManager.h"
#include "game/level/KV_GameController.h"
#include "game/level/LevelLoader.h"
#include "game/navigation/MapeLine1.h"

namespace mission {

namespace {
template <class T>
T& required(const engine::GameObject& o, const char* what) {
  T* c = o.getComponent<T>();
  if (!c) throw engine::MissingReference(o.path() + " has no " + what);
  return *c;
}
engine::RigidBody& bodyOf(const engine::GameObject& vehicle) {
  return required<engine::RigidBody>(vehicle, "rigid body");
}
}  // namespace

// The pose is written before the rigid body is looked up, so a vehicle without one has already
// moved when setDrag throws.
void park(engine::GameObject& vehicle, engine::Vec3 position, engine::Vec3 rotation, float d) {
  vehicle.transform().setLocalPosition(position);
  vehicle.transform().setEulerAngles(rotation);
  setDrag(vehicle, d);
}

void setDrag(engine::GameObject& vehicle, float d) { bodyOf(vehicle).setLinearDrag(d); }
float drag(const engine::GameObject& vehicle) { return bodyOf(vehicle).linearDrag(); }

void show(const Obj& o) { o->setActive(true); }
void hide(const Obj& o) { o->setActive(false); }

engine::Animator& animatorOf(const Obj& o) { return required<engine::Animator>(*o, "animator"); }
void enableAnimator(const Obj& o) { animatorOf(o).setEnabled(true); }
void setBool(const Obj& o, const char* parameter, bool value) { animatorOf(o).setBool(parameter, value); }

// Both animators are enabled before either boolean is set; if the second door has none, the throw
// leaves both booleans unchanged.
void openDoors(const Obj& door, const Obj& door1) {
  enableAnimator(door);
  enableAnimator(door1);
  setBool(door, "open", true);
  setBool(door1, "Open", true);
}

void closeDoors(const Obj& door, const Obj& door1) {
  setBool(door1, "Open", false);
  setBool(door, "open", false);
}

void walk(const Obj& walker) { setBool(walker, "Walking", true); }

// LevelNo is the index as it stands, with no offset: level number 6 takes entry 6.
void showDropOff() { engine::at(LevelLoader::Instance->DropOff, GameManager::instance->LevelNo)->setActive(true); }
void showDropOffCharacters() {
  engine::at(LevelLoader::Instance->DroopCharacters, GameManager::instance->LevelNo)->setActive(true);
}

void routeToDropOff() { setRouteFlags(false, true); }
// Drop2 is left as it was; here only routeToDropOffCharacters writes it.
void setRouteFlags(bool pick1, bool drop1) {
  MapeLine1& guide = *MapeLine1::instance;
  guide.pick1 = pick1;
  guide.Drop1 = drop1;
}
// pick1 is not touched, so it stays true if no earlier step cleared it.
void routeToDropOffCharacters() {
  MapeLine1& guide = *MapeLine1::instance;
  guide.Drop1 = false;
  guide.Drop2 = true;
}

void setLerpStar(const Obj& o, bool star) { required<lerp>(*o, "lerp component").star = star; }

void completeLevel() { KV_GameController::instance->levelCompleted(); }
void failLevel() { KV_GameController::instance->failedLevel(); }

std::string decimal(float v) {
  std::array<char, 32> buf{};
  // to_chars writes no terminating zero, so the string is built from the range up to end.
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return ec == std::errc() ? std::string(buf.data(), end) : std::string("nan");
}

}  // namespace mission
