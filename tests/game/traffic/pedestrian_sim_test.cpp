// The town's people on small pavement networks and on the town's: they stay on the
// pavement (the town's walkways lie on its pavements, its crossings across its streets),
// wait back from the kerb for a vehicle that comes and cross once it has passed, jump
// clear of a vehicle driven at them and are never inside one, and traffic stops for
// someone on a crossing.
#include "game/traffic/pedestrian_sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/traffic/lane_network.h"
#include "game/traffic/pavement_network.h"
#include "game/traffic/traffic_sim.h"
#include "game/world/town_ground.h"
#include "game/world/town_layout.h"
#include "tests/support/runtime_fixture.h"

namespace {

using traffic::PavementNetwork;
using traffic::Pedestrian;
using traffic::PedestrianSim;
using traffic::Vec2;
using traffic::Vehicle;

constexpr float kStep = 1.0f / 60;

/// A street running north along x = 0, 12 m kerb to kerb, a crossing over it at z = 0:
/// a pavement from (-7.6, -30) to the crossing's west end, the crossing to the east end,
/// a pavement on from there to (7.6, 30).
PavementNetwork crossingStreet() {
  PavementNetwork net;
  const int start = net.addNode({-7.6f, -30}), west = net.addNode({-7.6f, 0}), east = net.addNode({7.6f, 0});
  const int end = net.addNode({7.6f, 30});
  net.addWalkway(start, west, {{-7.6f, -30}, {-7.6f, 0}});
  net.addWalkway(west, east, {{-7.6f, 0}, {7.6f, 0}}, true, 1.6f, 13.6f);
  net.addWalkway(east, end, {{7.6f, 0}, {7.6f, 30}});
  return net;
}

/// How far p is from the body of v, measured here on its own (negative inside).
float outside(const Vehicle& v, Vec2 p) {
  const Vec2 d = p - v.centre, side{v.heading.y, -v.heading.x};
  const float a = std::abs(glm::dot(d, v.heading)) - v.halfLength, b = std::abs(glm::dot(d, side)) - v.halfWidth;
  return a > 0 || b > 0 ? std::hypot(std::max(a, 0.0f), std::max(b, 0.0f)) : std::max(a, b);
}

Vehicle car(Vec2 centre, Vec2 velocity, bool player = false) {
  const float speed = glm::length(velocity);
  const Vec2 heading = speed > 0 ? velocity / speed : Vec2(0, 1);
  return player ? Vehicle{centre, heading, 6, 1.25f, velocity, true} : Vehicle{centre, heading, 2.2f, 0.9f, velocity};
}

struct CrossCase {
  const char* name;
  bool withVehicle;
  Vec2 start;   // the vehicle's centre
  float speed;  // m/s, northwards
  bool player;
  bool waits;  // the person waits back from the kerb for it
};
void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.name; }

class Crossing : public ::testing::TestWithParam<CrossCase> {};

TEST_P(Crossing, WaitsBackFromTheKerbForWhatCannotStopThenCrosses) {
  const CrossCase& c = GetParam();
  PedestrianSim sim(crossingStreet(), 3);
  const int id = sim.add(0, 26, 1, 1.3f, 0);
  ASSERT_GT(id, 0);
  std::vector<Vehicle> vehicles;
  if (c.withVehicle) vehicles.push_back(car(c.start, {0, c.speed}, c.player));
  bool waited = false, crossed = false;
  float enteredRoadAt = -1;
  for (int frame = 0; frame < 60 * 40 && !crossed; ++frame) {
    sim.step(kStep, vehicles);
    const Pedestrian& p = *sim.person(id);
    for (Vehicle& v : vehicles) {
      ASSERT_GE(outside(v, p.position), PedestrianSim::kBody - 0.01f) << "inside the vehicle at frame " << frame;
      v.centre += v.velocity * kStep;
    }
    if (p.state == Pedestrian::State::Waiting) {
      waited = true;
      EXPECT_LT(p.position.x, -6.0f - PedestrianSim::kStepBack + 0.4f) << "waits back from the kerb";
    }
    if (enteredRoadAt < 0 && p.position.x > -6) enteredRoadAt = static_cast<float>(frame) * kStep;
    crossed = p.position.x > 7;
  }
  EXPECT_TRUE(crossed) << "the person got across in the end";
  EXPECT_EQ(waited, c.waits);
  if (c.withVehicle && c.waits) {
    // Only once the vehicle was past the crossing.
    const float passedAt = (-c.start.y + 6 + 2) / c.speed;
    EXPECT_GT(enteredRoadAt, passedAt - 0.5f);
  }
  EXPECT_EQ(sim.nearMisses(), 0);
}

// The person reaches the kerb about 3 s in; vehicles come up the east lane (x = 3).
const CrossCase kCrossCases[] = {
    {"EmptyStreet", false, {0, 0}, 0, false, false},
    {"CarTooCloseToStop", true, {3, -45}, 11, false, true},
    {"CarFarEnoughToStop", true, {3, -250}, 11, false, false},
    {"StandingCarFarOff", true, {3, -40}, 0, false, false},
    {"PlayerWouldReachItWhileOnTheRoad", true, {3, -100}, 12, true, true},
    {"PlayerFarAway", true, {3, -300}, 12, true, false},
};
INSTANTIATE_TEST_SUITE_P(PedestrianSim, Crossing, ::testing::ValuesIn(kCrossCases), engine::test::CaseName{});

struct DriveAtCase {
  const char* name;
  Vec2 start;
  float headingDegrees;  // 0 north (+z), 90 east (+x)
  float speed;           // m/s along the heading, negative reversing
  float turnRate;        // degrees a second
  Vec2 slide;            // besides, sideways over the ground
  bool nearMiss;         // someone had to be pushed aside
};
void PrintTo(const DriveAtCase& c, std::ostream* os) { *os << c.name; }

class DrivenAt : public ::testing::TestWithParam<DriveAtCase> {};

TEST_P(DrivenAt, NobodyIsEverInsideTheVehicle) {
  const DriveAtCase& c = GetParam();
  PedestrianSim sim(crossingStreet(), 5);
  // Two walking up the west pavement, one coming down the east one.
  const int ids[] = {sim.add(0, 5, 1, 1.3f, 0), sim.add(0, 12, 1, 1.2f, 1), sim.add(2, 25, -1, 1.4f, 2)};
  Vehicle bus = car(c.start, {0, 0}, true);
  float heading = c.headingDegrees;
  for (int frame = 0; frame < 60 * 10; ++frame) {
    const float a = heading * engine::kPi / 180;
    bus.heading = {std::sin(a), std::cos(a)};
    bus.velocity = bus.heading * c.speed + c.slide;
    sim.step(kStep, {bus});
    for (int id : ids) {
      const Pedestrian& p = *sim.person(id);
      ASSERT_GE(outside(bus, p.position), PedestrianSim::kBody - 0.01f)
          << "person " << id << " inside the bus at frame " << frame;
    }
    heading += c.turnRate * kStep;
    bus.centre += bus.velocity * kStep;
  }
  EXPECT_EQ(sim.nearMisses() > 0, c.nearMiss) << sim.nearMisses() << " near misses";
}

const DriveAtCase kDriveAtCases[] = {
    // Along the west pavement at the two walking up it: they see it coming and jump clear.
    {"SlowlyDownThePavement", {-7.6f, 10}, 180, 4, 0, {0, 0}, false},
    {"FastDownThePavement", {-7.6f, 60}, 180, 14, 0, {0, 0}, false},
    {"ReversingUpThePavement", {-7.6f, -45}, 180, -5, 0, {0, 0}, false},
    {"SwervingAcrossBothPavements", {-12, -40}, 0, 9, 12, {0, 0}, false},
    // Sideways at them faster than anyone runs: pushed aside, and that counts.
    {"SideswipingFasterThanTheyRun", {-11, -20}, 0, 0, 0, {4, 0}, true},
};
INSTANTIATE_TEST_SUITE_P(PedestrianSim, DrivenAt, ::testing::ValuesIn(kDriveAtCases), engine::test::CaseName{});

TEST(PedestrianSim, ACarStopsForSomeoneOnTheCrossing) {
  // A street north along x = 0 with a lane each way, the crossing at z = 0.
  traffic::LaneNetwork lanes;
  const int a = lanes.addNode({0, -300}, 8), b = lanes.addNode({0, 300}, 8);
  lanes.addRoad(a, b, {{0, -300}, {0, 300}}, traffic::LaneNetwork::kLaneOffset, 8, 8);
  lanes.connect();
  traffic::TrafficSim cars(lanes, 1);
  int lane = -1;
  for (int id : cars.network().lanes())
    if (cars.network().tracks()[static_cast<size_t>(id)].fromNode == a) lane = id;
  PedestrianSim people(crossingStreet(), 7);
  constexpr float kSlow = 0.6f;
  const int person = people.add(0, 29, 1, kSlow, 0);
  // The car comes on at cruising speed, far enough back that the person starts across,
  // and reaches the crossing just as they are in its lane.
  traffic::CarTraits traits;
  const float laneX = cars.network().tracks()[static_cast<size_t>(lane)].at(0).x;
  const float inLaneAt = (1 + 1.6f + 6 + laneX) / kSlow;
  const int id = cars.addCar(lane, 292 - traits.cruise * inLaneAt - traits.length / 2, traits, traits.cruise);
  ASSERT_GT(id, 0);
  bool sawThemOnTheRoad = false;
  float closest = 1e9f;
  for (int frame = 0; frame < 60 * 40; ++frame) {
    const traffic::Car& c = *cars.car(id);
    people.step(kStep, {car(c.position, c.direction * c.speed)});
    cars.step(kStep, people.onRoad());
    const Pedestrian& p = *people.person(person);
    if (p.onRoad) sawThemOnTheRoad = true;
    // While they are in the car's lane, the car keeps off them.
    if (std::abs(p.position.x - laneX) < 1.5f)
      closest = std::min(closest, p.position.y - (cars.car(id)->position.y + traits.length / 2));
  }
  EXPECT_TRUE(sawThemOnTheRoad);
  EXPECT_LT(closest, 20.0f) << "the car came up to them while they were in its lane";
  EXPECT_GT(closest, 1.0f) << "the car's front came this near someone in its lane";
  EXPECT_GT(people.person(person)->position.x, 7) << "they got across";
  EXPECT_GT(cars.car(id)->position.y, 10) << "and the car went on";
}

TEST(PedestrianTown, WalkwaysLieOnThePavementsAndCrossingsSpanTheStreets) {
  const PavementNetwork net = PavementNetwork::town();
  int crossings = 0;
  for (size_t i = 0; i < net.walkways().size(); ++i) {
    const traffic::Walkway& w = net.walkways()[i];
    if (w.crossing) {
      ++crossings;
      const Vec2 kerb0 = w.path.at(w.kerbIn - 0.3f), road = w.path.at((w.kerbIn + w.kerbOut) / 2),
                 kerb1 = w.path.at(w.kerbOut + 0.3f);
      EXPECT_NEAR(world::groundHeight(kerb0.x, kerb0.y), world::kKerbHeight, 0.02f) << "crossing " << i;
      EXPECT_NEAR(world::groundHeight(kerb1.x, kerb1.y), world::kKerbHeight, 0.02f) << "crossing " << i;
      EXPECT_LT(world::groundHeight(road.x, road.y), 0.05f) << "crossing " << i << " has road in the middle";
      EXPECT_LT(world::groundHeight(w.path.at(w.kerbIn + 0.3f).x, w.path.at(w.kerbIn + 0.3f).y), 0.05f);
      continue;
    }
    // Both lines people walk (either side of the middle) are on the pavement all along.
    for (float s = 0; s <= w.length(); s += 0.5f) {
      Vec2 d;
      const Vec2 p = w.path.at(s, &d);
      for (float side : {-PedestrianSim::kKeepRight, PedestrianSim::kKeepRight}) {
        const Vec2 q = p + Vec2(d.y, -d.x) * side;
        ASSERT_NEAR(world::groundHeight(q.x, q.y), world::kKerbHeight, 0.02f)
            << "walkway " << i << " leaves the pavement at " << q.x << ", " << q.y;
      }
    }
  }
  // Every street between two blocks: four north-south streets by four blocks, five by three east-west.
  EXPECT_EQ(crossings, 4 * 4 + 5 * 3);
  // One network: from any node every other can be reached.
  std::set<int> reached{0};
  std::vector<int> todo{0};
  while (!todo.empty()) {
    const int n = todo.back();
    todo.pop_back();
    for (int id : net.at(n)) {
      const traffic::Walkway& w = net.walkways()[static_cast<size_t>(id)];
      for (int m : {w.from, w.to})
        if (reached.insert(m).second) todo.push_back(m);
    }
  }
  EXPECT_EQ(reached.size(), net.nodes().size());
}

TEST(PedestrianTown, TwoMinutesOfPeopleKeepOffClosedWalkwaysAndOutOfTheCars) {
  const auto run = [](std::vector<Vec2>* trail) {
    PavementNetwork net = PavementNetwork::town();
    // A stop on the west side of the street x = 40, south of the avenue.
    const int closed = net.closeNear({34, -40}, {1, 0}, {0, 1}, {2, 6}, 4);
    EXPECT_GT(closed, 0);
    PedestrianSim sim(std::move(net), 11);
    traffic::TrafficSim cars(traffic::LaneNetwork::town(), 11);
    traffic::View view;
    view.position = {0, -120};
    std::vector<traffic::CarTraits> kinds(1);
    for (int frame = 0; frame < 60 * 120; ++frame) {
      std::vector<Vehicle> vehicles;
      for (const traffic::Car& c : cars.cars())
        vehicles.push_back({c.position, c.direction, c.traits.length / 2, c.traits.width / 2, c.direction * c.speed});
      if (frame % 6 == 0) {
        cars.maintain(40, view, {}, kinds, frame == 0 ? 400 : 8);
        sim.maintain(60, view, vehicles, 16, frame == 0 ? 600 : 10);
      }
      sim.step(kStep, vehicles);
      cars.step(kStep, sim.onRoad());
      for (const Pedestrian& p : sim.people()) {
        ASSERT_FALSE(sim.network().walkways()[static_cast<size_t>(p.way)].closed) << "person " << p.id;
        for (const Vehicle& v : vehicles)
          ASSERT_GE(outside(v, p.position), PedestrianSim::kBody - 0.01f)
              << "person " << p.id << " inside a car at frame " << frame;
      }
      if (frame % 600 == 0)
        for (const Pedestrian& p : sim.people()) trail->push_back(p.position);
    }
    EXPECT_GE(sim.people().size(), 50u) << "the town stays full";
  };
  std::vector<Vec2> first, second;
  run(&first);
  run(&second);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "the same seed walks the same way";
}

}  // namespace
