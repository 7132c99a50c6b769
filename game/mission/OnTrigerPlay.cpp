#include "game/mission/OnTrigerPlay.h"

#include "game/mission/stop_table.h"

// Named namespaces: the two scripts' tables may share a unity batch.
namespace levels_6_to_10 {

using S = OnTrigerPlay;
using namespace mission::steps;

// Each stop: its tag, the steps played as the vehicle enters, and the timed sequence they
// start, named as the script names it. Tags are exact: "level10" starts with a small
// letter, "Level10Drop" with a capital.
// clang-format off
const mission::Row<S> kRows[] = {
    {"Level6", {park(&S::level6Position, &S::level6Rotation, 10), showDropOff, hide(&S::Canvas), show(&S::Camera1), hide(&S::Camera2), openDoors, walk(&S::Walk), walk(&S::Walk1)},
     /* wait */ {waitSeconds(8), drive, routeToDropOff, hide(&S::level6Pickup), show(&S::Canvas), hide(&S::Camera1), show(&S::Camera2), closeDoors}},
    {"Level6Drop", {park(&S::level6DropPosition, &S::level6DropRotation, 10), hide(&S::Canvas), show(&S::Level6Camera1), hide(&S::Level6Camera2), walk(&S::Walk2), walk(&S::Walk3), openDoors},
     /* wait01 */ {waitSeconds(5), drive, hide(&S::level6Droop), show(&S::Canvas), hide(&S::Level6Camera1), show(&S::Level6Camera2), completeLevel, closeDoors}},
    // The doors open and shut in the same frame: the passengers walk with both booleans false.
    {"Level7", {park(&S::level7Position, &S::level7rotation, 10), showDropOff, openDoors, walk(&S::Walk_0), walk(&S::Walk_1), setBool(&S::Door1, "Open", false), setBool(&S::Door, "open", false)},
     /* wait1 */ {waitSeconds(5), drive, routeToDropOff, hide(&S::level7Pickup), closeDoors}},
    {"Level7Drop", {park(&S::level7DropPosition, &S::level7DropRotation, 10), walk(&S::Walk_2), walk(&S::Walk_3), openDoors},
     /* wait02 */ {waitSeconds(5), drive, closeDoors, completeLevel}},
    // Enables the animators of Door3 and Door4 but sets the booleans of Door and Door1.
    {"Level8", {showDropOff, park(&S::level8Position, &S::level8Rotation, 10), walk(&S::walk3), walk(&S::walk4), enableAnimator(&S::Door3), enableAnimator(&S::Door4), setBool(&S::Door, "open", true), setBool(&S::Door1, "Open", true)},
     /* Wait3 */ {waitSeconds(6), drive, hide(&S::Target_3), routeToDropOff, closeDoors}},
    {"Level8Drop", {park(&S::level8DropP, &S::level8DropR, 10), hide(&S::Canvas), walk(&S::walk5), walk(&S::walk6), openDoors},
     /* wait5 */ {waitSeconds(8), show(&S::Canvas), drive, closeDoors, completeLevel, hide(&S::Drop1)}},
    {"Pump", {show(&S::reactTransform), setLerpStar(&S::lerp, true), park(&S::level8DropPosition, &S::level8DropRotation, 10), showDropOffCharacters},
     /* Wait__3 */ {waitSeconds(5), hide(&S::gasStation_1), hide(&S::reactTransform), setLerpStar(&S::lerp, false), drive, routeToDropOffCharacters}},
    {"Level9", {park(&S::position__5, &S::rotation__5, 10), showDropOff, hide(&S::Canvas1), show(&S::Camera9), hide(&S::Camera10), enableAnimator(&S::SecurityCheckPoint), openDoors, walk(&S::walk12)},
     /* wait2 */ {waitSeconds(8), hide(&S::Target4), drive, routeToDropOff, closeDoors, show(&S::Canvas1), hide(&S::Camera9), show(&S::Camera10)}},
    {"Level9Drop", {park(&S::position__6, &S::rotation__6, 10), showDropOff, hide(&S::Canvas), show(&S::Camera7), hide(&S::Camera8), walk(&S::walk14), openDoors},
     /* Wait_5 */ {waitSeconds(8), show(&S::Canvas), hide(&S::Camera7), show(&S::Camera8), drive, closeDoors, completeLevel}},
    {"SecurityCheck", {park(&S::position__7, &S::rotation__7, 15), showDropOff, show(&S::DropPoint), show(&S::Camera11), hide(&S::Camera12), hide(&S::Canvas), openDoors, enableAnimator(&S::Walk5), walk(&S::Walk5), setBool(&S::SecurityCheckPoint, "BarrierOpen", true)},
     /* Wait */ {waitSeconds(20), drive, routeToDropOffCharacters, show(&S::Canvas), show(&S::Camera12), hide(&S::Camera11), closeDoors, waitSeconds(22), setBool(&S::SecurityCheckPoint, "BarrierOpen", false)}},
    {"level10", {park(&S::level10Position, &S::level10Rotation, 10), showDropOff, hide(&S::Canvas), show(&S::Camera), hide(&S::Camera5), openDoors, walk(&S::Walk8)},
     /* wait6 */ {waitSeconds(8), drive, routeToDropOff, show(&S::Canvas), hide(&S::Camera), show(&S::Camera5), closeDoors}},
    {"Level10Drop", {park(&S::level10DropPosition, &S::level10DropRotation, 10), hide(&S::Canvas), show(&S::Camera13), hide(&S::Camera14), walk(&S::Walk11), openDoors},
     /* wait03 */ {waitSeconds(5), drive, hide(&S::level10Droop), show(&S::Canvas), hide(&S::Camera13), show(&S::Camera14), completeLevel, closeDoors}},
};
// clang-format on

}  // namespace levels_6_to_10

void OnTrigerPlay::onTriggerEnter(engine::GameObject& other) {
  mission::enterStop<OnTrigerPlay>(*this, levels_6_to_10::kRows, other.tag());
}
