// The tag tables of the passengers, tried in order; the first equal tag decides. Tags
// are exact and case-sensitive ("DropOff" and "DropOF" are two volumes), and the same
// tag means different things to different passengers ("Stairs").
#include "game/actors/PassengerWalkers.h"

namespace {

using enum WalkAction;

constexpr WalkRule kPassengerAnimation[] = {
    {"target", RemoveWayPoint, 0},
    {"Stairs7", RemoveWayPoint, 1},
    {"target2", RemoveWayPoint, 2},
    {"target3", Swap},  // target3 stays
};
constexpr WalkRule kPassengerAnimation1[] = {
    {"target1", RemoveWayPoint, 0},
    {"Stairs", RemoveWayPoint, 1},
    {"Stairs1", RemoveWayPoint, 2},
    {"Stairs2", RemoveWayPointThenSwap, 3},  // the only boarding walk that removes its last mark
};
constexpr WalkRule kPassengerAnimation3[] = {
    {"Lookat_1", RemoveWayPoint, 0},
    {"Lookat_2", Swap},
};
constexpr WalkRule kDropPassenger[] = {
    {"DropOff", RemoveWayPoint, 0},
    {"Stairs5", RemoveWayPoint, 1},
    {"Stairs", RemoveWayPoint, 2},
    {"DropOF", RemoveWayPoint, 3},
    {"Stairs3", Sit},
};
constexpr WalkRule kDropPassenger1[] = {
    {"Target1", RemoveWayPoint, 0},
    {"Target2", RemoveWayPoint, 1},
    {"Target3", RemoveWayPoint, 2},
    {"Target4", RemoveWayPoint, 3},
    {"Target5", Sit},
};
constexpr WalkRule kDroopPassenger2[] = {
    {"Droplook1", RemoveWayPoint, 0},
    {"Droplook2", RemoveWayPoint, 1},
    {"Droplook3", Sit},
};
constexpr WalkRule kDroopPassenger3[] = {
    {"Lookat", RemoveWayPoint, 0},
    {"LookAt1", Swap},
};
constexpr WalkRule kDroopPassenger4[] = {
    {"Lookat_ii_1", RemoveWayPoint, 0},
    {"Lookat_ii_2", RemoveWayPoint, 1},
    {"Lookat_i_3", Sit},
};

}  // namespace

PassengerAnimation::PassengerAnimation()
    : WayPointWalker({&target1, &Target1_2, &target2, &target3}, kPassengerAnimation, &Passenger) {}
PassengerAnimation1::PassengerAnimation1()
    : WayPointWalker({&target1, &target2, &target3, &target4}, kPassengerAnimation1, &Passenger) {}
PassengerAnimation3::PassengerAnimation3() : WayPointWalker({&Target0, &Target1}, kPassengerAnimation3, &Passenger) {}
DropPassenger::DropPassenger() : WayPointWalker({&target1, &target2, &target3, &target4, &target5}, kDropPassenger) {}
DropPassenger1::DropPassenger1()
    : WayPointWalker({&Target1, &Target2, &Target3, &Target4, &Target5}, kDropPassenger1) {}
DroopPassenger2::DroopPassenger2() : WayPointWalker({&target1, &target2, &target3}, kDroopPassenger2) {}
DroopPassenger3::DroopPassenger3() : WayPointWalker({&Target0, &Target1}, kDroopPassenger3, &Passenger) {}
DroopPassenger4::DroopPassenger4() : WayPointWalker({&target1, &target2, &target3}, kDroopPassenger4) {}
