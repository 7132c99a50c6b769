#include "game/mission/OnTrigerPlayScript.h"

#include <string>

#include "game/level/LevelFailCause.h"
#include "game/mission/stop_table.h"

// Named namespaces: the two scripts' tables may share a unity batch.
namespace levels_1_to_5 {

using S = OnTrigerPlayScript;
using namespace mission::steps;

// Each stop: its tag, the steps played as the vehicle enters, and the timed sequence they
// start, named as the script names it. Tags are compared in this order, exactly; an
// object has one tag, so at most one row plays.
// clang-format off
const mission::Row<S> kRows[] = {
    {"Level_1", {showDropOff, park(&S::position_1, &S::rotation_1, 7), hide(&S::canvas), hide(&S::Camera5), show(&S::Camera6)},
     /* Wait1 */ {waitSeconds(1.5), show(&S::canvas), show(&S::PopUp1), routeKeepsPickUp, show(&S::Camera5), hide(&S::Camera6), waitSeconds(6), hide(&S::PopUp1), hide(&S::Element), drive, completeLevel}},
    {"Level_2", {park(&S::position, &S::rotation, 10), showDropOff, hide(&S::Canvas), show(&S::Camera1), hide(&S::Camera2), openDoors, walk(&S::Walk), walk(&S::Walk1)},
     /* Wait2 */ {waitSeconds(8), drive, routeToDropOff, hide(&S::Pick), show(&S::Canvas), hide(&S::Camera1), show(&S::Camera2), closeDoors}},
    {"Drop", {park(&S::Position_2, &S::Rotation_2, 10), hide(&S::Canvas), show(&S::Camera3), hide(&S::Camera4), walk(&S::Walk2), walk(&S::Walk3), openDoors},
     /* Wait_2 */ {waitSeconds(8), show(&S::Canvas), hide(&S::Camera3), show(&S::Camera4), drive, closeDoors, completeLevel, hide(&S::Drop)}},
    // Enables the animators of Door3 and Door4 but sets the booleans of Door and Door1.
    {"Level_3", {showDropOff, park(&S::position_3, &S::rotation_3, 10), walk(&S::walk3), walk(&S::walk4), enableAnimator(&S::Door3), enableAnimator(&S::Door4), setBool(&S::Door, "open", true), setBool(&S::Door1, "Open", true)},
     /* Wait3 */ {waitSeconds(8), drive, hide(&S::Target_3), routeToDropOff, closeDoors}},
    {"Drop1", {park(&S::position__4, &S::rotation__4, 10), hide(&S::Canvas), walk(&S::walk5), walk(&S::walk6), openDoors},
     /* wait5 */ {waitSeconds(8), show(&S::Canvas), drive, closeDoors, completeLevel, hide(&S::Drop1)}},
    {"Pump", {park(&S::position3, &S::rotation3, 10), showDropOffCharacters},
     /* Wait_3 */ {waitSeconds(6), drive, routeToDropOffCharacters}},
    {"Pump1", {show(&S::reactTransform), setLerpStar(&S::lerp, true), park(&S::position__3, &S::rotation__3, 10), showDropOffCharacters},
     /* Wait__3 */ {waitSeconds(5), hide(&S::gasStation_1), hide(&S::reactTransform), hide(&S::Elements), setLerpStar(&S::lerp, false), drive, routeToDropOffCharacters}},
    {"Level_4", {park(&S::position_4, &S::rotation_4, 10), showDropOff, hide(&S::Canvas), show(&S::Camera13), hide(&S::Camera15), openDoors, walk(&S::walk7), walk(&S::walk8)},
     /* Wait4 */ {waitSeconds(6), hide(&S::Target_4), drive, routeToDropOff, show(&S::Canvas), hide(&S::Camera13), show(&S::Camera15), show(&S::Camera2), closeDoors}},
    {"SpeedCheckCamera", {park(&S::position_5, &S::rotation_5, 10), showDropOffCharacters, enableAnimator(&S::Policeofficer), walk(&S::Policeofficer), show(&S::Camera7), hide(&S::Camera8), hide(&S::Canvas)},
     /* Wait_V */ {logCharactersRouteFlag, waitSeconds(8), hide(&S::Target_5), routeToDropOffCharacters, drive, hide(&S::Camera7), show(&S::Camera8), show(&S::Canvas)}},
    {"Drop3", {park(&S::position_6, &S::rotation_6, 10), showDropOff, hide(&S::Canvas), show(&S::Camera14), hide(&S::Camera8), walk(&S::walk9), walk(&S::walk10), openDoors},
     /* wait6 */ {logDrag, waitSeconds(5), drive, show(&S::Canvas), hide(&S::Camera14), show(&S::Camera8), closeDoors, completeLevel}},
    {"Level_5", {park(&S::position__5, &S::rotation__5, 10), showDropOff, enableAnimator(&S::SecurityCheckPoint), openDoors, walk(&S::walk11), walk(&S::walk12)},
     /* wait */ {waitSeconds(8), hide(&S::Target4), logDrag, drive, routeToDropOff, closeDoors, hide(&S::Pick)}},
    {"Drop2", {park(&S::position__6, &S::rotation__6, 10), showDropOff, walk(&S::walk13), walk(&S::walk14), openDoors},
     /* Wait_5 */ {waitSeconds(8), drive, closeDoors, completeLevel}},
    // The player drives again 20 s after entering; the barrier comes down 22 s after that.
    {"SecurityCheckPoint", {park(&S::position__7, &S::rotation__7, 15), showDropOff, show(&S::DropPoint), show(&S::Camera11), hide(&S::Camera12), hide(&S::Canvas), openDoors, enableAnimator(&S::Walk5), walk(&S::Walk5), setBool(&S::SecurityCheckPoint, "BarrierOpen", true)},
     /* Wait */ {waitSeconds(20), drive, routeToDropOffCharacters, show(&S::Canvas), show(&S::Camera12), hide(&S::Camera11), closeDoors, waitSeconds(22), setBool(&S::SecurityCheckPoint, "BarrierOpen", false)}},
    {"Water", {fail(FailCause::River)}, {}},
    // Opens the station's doors for good; the vehicle keeps driving.
    {"StationDoor", {enableAnimator(&S::StationDoor1), enableAnimator(&S::StationDoor2), setBool(&S::StationDoor1, "Open", true), setBool(&S::StationDoor2, "Open1", true)}, {}},
};
// clang-format on

}  // namespace levels_1_to_5

void OnTrigerPlayScript::onCreate() {
  mission::hide(PopUp);
  MyText->setEnabled(false);
  MyText->setText("");
}

void OnTrigerPlayScript::onUpdate() { MyText->setText(std::to_string(Counter)); }

void OnTrigerPlayScript::onTriggerEnter(engine::GameObject& other) {
  mission::enterStop<OnTrigerPlayScript>(*this, levels_1_to_5::kRows, other.tag());
}

// The third bump into a "Pickable" object fails the level; the first two warn.
void OnTrigerPlayScript::onContactBegin(engine::GameObject& other) {
  if (other.tag() != "Pickable") return;
  if (Counter > 1) {
    mission::hide(PopUp);
    MyText->setEnabled(false);
    fail_cause::record(FailCause::RoadWorks);
    mission::failLevel();
    return;
  }
  mission::show(PopUp);
  MyText->setEnabled(true);
  ++Counter;
}
