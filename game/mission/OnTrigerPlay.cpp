#include "game/mission/OnTrigerPlay.h"

#include <string_view>

#include "game/mission/mission_steps.h"

using namespace mission;
using engine::waitSeconds;

struct OnTrigerPlay::Row {
  std::string_view tag;
  void (OnTrigerPlay::*play)();
};

// "level10" starts with a small letter, "Level10Drop" with a capital: tags are exact.
const OnTrigerPlay::Row OnTrigerPlay::kRows[] = {
    {"Level6", &OnTrigerPlay::level6},
    {"Level6Drop", &OnTrigerPlay::level6Drop},
    {"Level7", &OnTrigerPlay::level7},
    {"Level7Drop", &OnTrigerPlay::level7Drop},
    {"Level8", &OnTrigerPlay::level8},
    {"Level8Drop", &OnTrigerPlay::level8Drop},
    {"Pump", &OnTrigerPlay::pump},
    {"Level9", &OnTrigerPlay::level9},
    {"Level9Drop", &OnTrigerPlay::level9Drop},
    {"SecurityCheck", &OnTrigerPlay::securityCheck},
    {"level10", &OnTrigerPlay::level10},
    {"Level10Drop", &OnTrigerPlay::level10Drop},
};

void OnTrigerPlay::onTriggerEnter(engine::GameObject& other) {
  for (const Row& row : kRows)
    if (row.tag == other.tag()) (this->*row.play)();
}

void OnTrigerPlay::park(Vec3 p, Vec3 r, float d) { mission::park(gameObject(), p, r, d); }
void OnTrigerPlay::drive() { setDrag(gameObject(), kDrivingDrag); }
void OnTrigerPlay::openDoors() { mission::openDoors(Door, Door1); }
void OnTrigerPlay::closeDoors() { mission::closeDoors(Door, Door1); }

// ---- the stops

void OnTrigerPlay::level6() {
  park(level6Position, level6Rotation, 10);
  showDropOff();
  hide(Canvas);
  show(Camera1);
  hide(Camera2);
  openDoors();
  walk(Walk);
  walk(Walk1);
  startSequence(wait());
}

void OnTrigerPlay::level6Drop() {
  park(level6DropPosition, level6DropRotation, 10);
  hide(Canvas);
  show(Level6Camera1);
  hide(Level6Camera2);
  walk(Walk2);
  walk(Walk3);
  openDoors();
  startSequence(wait01());
}

// The doors open and shut in the same frame: the passengers walk with both booleans false.
void OnTrigerPlay::level7() {
  park(level7Position, level7rotation, 10);
  showDropOff();
  openDoors();
  walk(Walk_0);
  walk(Walk_1);
  setBool(Door1, "Open", false);
  setBool(Door, "open", false);
  startSequence(wait1());
}

void OnTrigerPlay::level7Drop() {
  park(level7DropPosition, level7DropRotation, 10);
  walk(Walk_2);
  walk(Walk_3);
  openDoors();
  startSequence(wait02());
}

void OnTrigerPlay::level8() {
  showDropOff();
  park(level8Position, level8Rotation, 10);
  walk(walk3);
  walk(walk4);
  enableAnimator(Door3);
  enableAnimator(Door4);
  setBool(Door, "open", true);
  setBool(Door1, "Open", true);
  startSequence(Wait3());
}

void OnTrigerPlay::level8Drop() {
  park(level8DropP, level8DropR, 10);
  hide(Canvas);
  walk(walk5);
  walk(walk6);
  openDoors();
  startSequence(wait5());
}

void OnTrigerPlay::pump() {
  show(reactTransform);
  setLerpStar(lerp, true);
  park(level8DropPosition, level8DropRotation, 10);
  showDropOffCharacters();
  startSequence(Wait__3());
}

void OnTrigerPlay::level9() {
  park(position__5, rotation__5, 10);
  showDropOff();
  hide(Canvas1);
  show(Camera9);
  hide(Camera10);
  enableAnimator(SecurityCheckPoint);
  openDoors();
  walk(walk12);
  startSequence(wait2());
}

void OnTrigerPlay::level9Drop() {
  park(position__6, rotation__6, 10);
  showDropOff();
  hide(Canvas);
  show(Camera7);
  hide(Camera8);
  walk(walk14);
  openDoors();
  startSequence(Wait_5());
}

void OnTrigerPlay::securityCheck() {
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

void OnTrigerPlay::level10() {
  park(level10Position, level10Rotation, 10);
  showDropOff();
  hide(Canvas);
  show(Camera);
  hide(Camera5);
  openDoors();
  walk(Walk8);
  startSequence(wait6());
}

void OnTrigerPlay::level10Drop() {
  park(level10DropPosition, level10DropRotation, 10);
  hide(Canvas);
  show(Camera13);
  hide(Camera14);
  walk(Walk11);
  openDoors();
  startSequence(wait03());
}

// ---- the sequences

engine::Task OnTrigerPlay::wait() {
  co_await waitSeconds(8);
  drive();
  routeToDropOff();
  hide(level6Pickup);
  show(Canvas);
  hide(Camera1);
  show(Camera2);
  closeDoors();
}

engine::Task OnTrigerPlay::wait01() {
  co_await waitSeconds(5);
  drive();
  hide(level6Droop);
  show(Canvas);
  hide(Level6Camera1);
  show(Level6Camera2);
  completeLevel();
  closeDoors();
}

engine::Task OnTrigerPlay::wait1() {
  co_await waitSeconds(5);
  drive();
  routeToDropOff();
  hide(level7Pickup);
  closeDoors();
}

engine::Task OnTrigerPlay::wait02() {
  co_await waitSeconds(5);
  drive();
  closeDoors();
  completeLevel();
}

engine::Task OnTrigerPlay::Wait3() {
  co_await waitSeconds(6);
  drive();
  hide(Target_3);
  routeToDropOff();
  closeDoors();
}

engine::Task OnTrigerPlay::wait5() {
  co_await waitSeconds(8);
  show(Canvas);
  drive();
  closeDoors();
  completeLevel();
  hide(Drop1);
}

engine::Task OnTrigerPlay::Wait__3() {
  co_await waitSeconds(5);
  hide(gasStation_1);
  hide(reactTransform);
  setLerpStar(lerp, false);
  drive();
  routeToDropOffCharacters();
}

engine::Task OnTrigerPlay::wait2() {
  co_await waitSeconds(8);
  hide(Target4);
  drive();
  routeToDropOff();
  closeDoors();
  show(Canvas1);
  hide(Camera9);
  show(Camera10);
}

engine::Task OnTrigerPlay::Wait_5() {
  co_await waitSeconds(8);
  show(Canvas);
  hide(Camera7);
  show(Camera8);
  drive();
  closeDoors();
  completeLevel();
}

engine::Task OnTrigerPlay::Wait() {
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

engine::Task OnTrigerPlay::wait6() {
  co_await waitSeconds(8);
  drive();
  routeToDropOff();
  show(Canvas);
  hide(Camera);
  show(Camera5);
  closeDoors();
}

engine::Task OnTrigerPlay::wait03() {
  co_await waitSeconds(5);
  drive();
  hide(level10Droop);
  show(Canvas);
  hide(Camera13);
  show(Camera14);
  completeLevel();
  closeDoors();
}
