#pragma once
/// The passengers of the stop scenes. Each walks its way-points (the fields below, in
/// walking order) with the shared walk of WayPointWalker and its own tag table
/// (PassengerWalkers.cpp): boarding passengers end by swapping in their seated figure
/// `Passenger`, alighting ones by sitting at their last way-point.
#include "engine/core/math.h"
#include "game/actors/WayPointWalker.h"

class PassengerAnimation : public WayPointWalker {
 public:
  PassengerAnimation();
  WayPoint target1, Target1_2, target2, target3;
  WayPoint Passenger;
};

class PassengerAnimation1 : public WayPointWalker {
 public:
  PassengerAnimation1();
  WayPoint target1, target2, target3, target4;
  WayPoint Passenger;
};

class PassengerAnimation3 : public WayPointWalker {
 public:
  PassengerAnimation3();
  WayPoint Target0, Target1;
  WayPoint Passenger;
};

class DropPassenger : public WayPointWalker {
 public:
  DropPassenger();
  WayPoint target1, target2, target3, target4, target5;
};

class DropPassenger1 : public WayPointWalker {
 public:
  DropPassenger1();
  WayPoint Target1, Target2, Target3, Target4, Target5;
  /// Kept for the scene author; the walk does not use them.
  engine::Vec3 Position{0, 0, 0};
  engine::Vec3 Rotation{0, 0, 0};
};

class DroopPassenger2 : public WayPointWalker {
 public:
  DroopPassenger2();
  WayPoint target1, target2, target3;
};

class DroopPassenger3 : public WayPointWalker {
 public:
  DroopPassenger3();
  WayPoint Target0, Target1;
  WayPoint Passenger;
};

class DroopPassenger4 : public WayPointWalker {
 public:
  DroopPassenger4();
  WayPoint target1, target2, target3;
};
