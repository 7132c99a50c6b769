#include "game/mission/OnTrigerPlayScript.h"

#include <string_view>

#include "engine/core/log.h"
#include "game/level/LevelFailCause.h"
#include "game/mission/mission_steps.h"
#include "game/navigation/MapeLine1.h"

using namespace mission;
using engine::waitSeconds;

struct OnTrigerPlayScript::Row {
  std::string_view tag;
  void (OnTrigerPlayScript::*play)();
};

// Compared in this order, exactly and case-sensitively; an object has one tag, so at
// most one row plays.
const OnTrigerPlayScript::Row OnTrigerPlayScript::kRows[] = {
    {"Level_1", &OnTrigerPlayScript::level1},
    {"Level_2", &OnTrigerPlayScript::level2},
    {"Drop", &OnTrigerPlayScript::drop},
    {"Level_3", &OnTrigerPlayScript::level3},
    {"Drop1", &OnTrigerPlayScript::drop1},
    {"Pump", &OnTrigerPlayScript::pump},
    {"Pump1", &OnTrigerPlayScript::pump1},
    {"Level_4", &OnTrigerPlayScript::level4},
    {"SpeedCheckCamera", &OnTrigerPlayScript::speedCheckCamera},
    {"Drop3", &OnTrigerPlayScript::drop3},
    {"Level_5", &OnTrigerPlayScript::level5},
    {"Drop2", &OnTrigerPlayScript::drop2},
    {"SecurityCheckPoint", &OnTrigerPlayScript::securityCheckPoint},
    {"Water", &OnTrigerPlayScript::water},
    {"StationDoor", &OnTrigerPlayScript::stationDoor},
};

void OnTrigerPlayScript::onCreate() {
  hide(PopUp);
  MyText->setEnabled(false);
  MyText->setText("");
}

void OnTrigerPlayScript::onUpdate() { MyText->setText(std::to_string(Counter)); }

void OnTrigerPlayScript::onTriggerEnter(engine::GameObject& other) {
  for (const Row& row : kRows)
    if (row.tag == other.tag()) (this->*row.play)();
}

// The third bump into a "Pickable" object fails the level; the first two warn.
void OnTrigerPlayScript::onContactBegin(engine::GameObject& other) {
  if (other.tag() != "Pickable") return;
  if (Counter > 1) {
    hide(PopUp);
    MyText->setEnabled(false);
    fail_cause::record(FailCause::RoadWorks);
    failLevel();
    return;
  }
  show(PopUp);
  MyText->setEnabled(true);
  ++Counter;
}

void OnTrigerPlayScript::park(Vec3 p, Vec3 r, float d) { mission::park(gameObject(), p, r, d); }
void OnTrigerPlayScript::drive() { setDrag(gameObject(), kDrivingDrag); }
void OnTrigerPlayScript::openDoors() { mission::openDoors(Door, Door1); }
void OnTrigerPlayScript::closeDoors() { mission::closeDoors(Door, Door1); }

// ---- the stops

void OnTrigerPlayScript::level1() {
  showDropOff();
  park(position_1, rotation_1, 7);
  hide(canvas);
  hide(Camera5);
  show(Camera6);
  startSequence(Wait1());
}

void OnTrigerPlayScript::level2() {
  park(position, rotation, 10);
  showDropOff();
  hide(Canvas);
  show(Camera1);
  hide(Camera2);
  openDoors();
  walk(Walk);
  walk(Walk1);
  startSequence(Wait2());
}

void OnTrigerPlayScript::drop() {
  park(Position_2, Rotation_2, 10);
  hide(Canvas);
  show(Camera3);
  hide(Camera4);
  walk(Walk2);
  walk(Walk3);
  openDoors();
  startSequence(Wait_2());
}

// Enables the animators of Door3 and Door4 but sets the booleans of Door and Door1.
void OnTrigerPlayScript::level3() {
  showDropOff();
  park(position_3, rotation_3, 10);
  walk(walk3);
  walk(walk4);
  enableAnimator(Door3);
  enableAnimator(Door4);
  setBool(Door, "open", true);
  setBool(Door1, "Open", true);
  startSequence(Wait3());
}

void OnTrigerPlayScript::drop1() {
  park(position__4, rotation__4, 10);
  hide(Canvas);
  walk(walk5);
  walk(walk6);
  openDoors();
  startSequence(wait5());
}

void OnTrigerPlayScript::pump() {
  park(position3, rotation3, 10);
  showDropOffCharacters();
  startSequence(Wait_3());
}

void OnTrigerPlayScript::pump1() {
  show(reactTransform);
  setLerpStar(lerp, true);
  park(position__3, rotation__3, 10);
  showDropOffCharacters();
  startSequence(Wait__3());
}

void OnTrigerPlayScript::level4() {
  park(position_4, rotation_4, 10);
  showDropOff();
  hide(Canvas);
  show(Camera13);
  hide(Camera15);
  openDoors();
  walk(walk7);
  walk(walk8);
  startSequence(Wait4());
}

void OnTrigerPlayScript::speedCheckCamera() {
  park(position_5, rotation_5, 10);
  showDropOffCharacters();
  enableAnimator(Policeofficer);
  walk(Policeofficer);
  show(Camera7);
  hide(Camera8);
  hide(Canvas);
  startSequence(Wait_V());
}

void OnTrigerPlayScript::drop3() {
  park(position_6, rotation_6, 10);
  showDropOff();
  hide(Canvas);
  show(Camera14);
  hide(Camera8);
  walk(walk9);
  walk(walk10);
  openDoors();
  startSequence(wait6());
}

void OnTrigerPlayScript::level5() {
  park(position__5, rotation__5, 10);
  showDropOff();
  enableAnimator(SecurityCheckPoint);
  openDoors();
  walk(walk11);
  walk(walk12);
  startSequence(wait());
}

void OnTrigerPlayScript::drop2() {
  park(position__6, rotation__6, 10);
  showDropOff();
  walk(walk13);
  walk(walk14);
  openDoors();
  startSequence(Wait_5());
}

void OnTrigerPlayScript::securityCheckPoint() {
  park(position__7, rotation__7, 15);
  showDropOff();
  show(DropPoint);
  show(Camera11);
  hide(Camera12);
  hide(Canvas);
  openDoors();
  enableAnimator(Walk5);
  walk(Walk5);
  setBool(SecurityCheckPoint, "BarrierOpen", true);
  startSequence(Wait());
}

void OnTrigerPlayScript::water() {
  fail_cause::record(FailCause::River);
  failLevel();
}

// Opens the station's doors for good; the vehicle keeps driving.
void OnTrigerPlayScript::stationDoor() {
  enableAnimator(StationDoor1);
  enableAnimator(StationDoor2);
  setBool(StationDoor1, "Open", true);
  setBool(StationDoor2, "Open1", true);
}

// ---- the sequences

engine::Task OnTrigerPlayScript::Wait1() {
  co_await waitSeconds(1.5);
  show(canvas);
  show(PopUp1);
  setRouteFlags(true, true);  // the guide keeps pointing at the pick-up: pick1 comes first
  show(Camera5);
  hide(Camera6);
  co_await waitSeconds(6);
  hide(PopUp1);
  hide(Element);
  drive();
  completeLevel();
}

engine::Task OnTrigerPlayScript::Wait2() {
  co_await waitSeconds(8);
  drive();
  routeToDropOff();
  hide(Pick);
  show(Canvas);
  hide(Camera1);
  show(Camera2);
  closeDoors();
}

engine::Task OnTrigerPlayScript::Wait_2() {
  co_await waitSeconds(8);
  show(Canvas);
  hide(Camera3);
  show(Camera4);
  drive();
  closeDoors();
  completeLevel();
  hide(Drop);
}

engine::Task OnTrigerPlayScript::Wait3() {
  co_await waitSeconds(8);
  drive();
  hide(Target_3);
  routeToDropOff();
  closeDoors();
}

engine::Task OnTrigerPlayScript::wait5() {
  co_await waitSeconds(8);
  show(Canvas);
  drive();
  closeDoors();
  completeLevel();
  hide(Drop1);
}

engine::Task OnTrigerPlayScript::Wait_3() {
  co_await waitSeconds(6);
  drive();
  routeToDropOffCharacters();
}

engine::Task OnTrigerPlayScript::Wait__3() {
  co_await waitSeconds(5);
  hide(gasStation_1);
  hide(reactTransform);
  hide(Elements);
  setLerpStar(lerp, false);
  drive();
  routeToDropOffCharacters();
}

engine::Task OnTrigerPlayScript::Wait4() {
  co_await waitSeconds(6);
  hide(Target_4);
  drive();
  routeToDropOff();
  show(Canvas);
  hide(Camera13);
  show(Camera15);
  show(Camera2);
  closeDoors();
}

engine::Task OnTrigerPlayScript::Wait_V() {
  engine::log::info(std::string("Mapeline") + (MapeLine1::instance->Drop2 ? "True" : "False"));
  co_await waitSeconds(8);
  hide(Target_5);
  routeToDropOffCharacters();
  drive();
  hide(Camera7);
  show(Camera8);
  show(Canvas);
}

engine::Task OnTrigerPlayScript::wait6() {
  engine::log::info("RigidzBody" + decimal(mission::drag(gameObject())));
  co_await waitSeconds(5);
  drive();
  show(Canvas);
  hide(Camera14);
  show(Camera8);
  closeDoors();
  completeLevel();
}

engine::Task OnTrigerPlayScript::wait() {
  co_await waitSeconds(8);
  hide(Target4);
  engine::log::info("RigidzBody" + decimal(mission::drag(gameObject())));
  drive();
  routeToDropOff();
  closeDoors();
  hide(Pick);
}

engine::Task OnTrigerPlayScript::Wait_5() {
  co_await waitSeconds(8);
  drive();
  closeDoors();
  completeLevel();
}

// The player drives again 20 s after entering; the barrier comes down 22 s after that.
engine::Task OnTrigerPlayScript::Wait() {
  co_await waitSeconds(20);
  drive();
  routeToDropOffCharacters();
  show(Canvas);
  show(Camera12);
  hide(Camera11);
  closeDoors();
  co_await waitSeconds(22);
  setBool(SecurityCheckPoint, "BarrierOpen", false);
}
