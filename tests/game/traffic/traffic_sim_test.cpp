// The traffic rules on small road networks and on the town's: following and stopping
// behind what is ahead, one car at a time through a junction, and the town's traffic
// never overlapping, never on a closed lane, never two in a junction.
#include "game/traffic/traffic_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/traffic/lane_network.h"
#include "tests/support/runtime_fixture.h"

namespace {

using traffic::CarTraits;
using traffic::LaneNetwork;
using traffic::Obstacle;
using traffic::TrafficSim;
using traffic::Vec2;

constexpr float kDt = 1.0f / 60;

/// One long straight street north from (0, 0) to (0, 600).
LaneNetwork straight() {
  LaneNetwork net;
  const int a = net.addNode({0, 0}, 8), b = net.addNode({0, 600}, 8);
  net.addRoad(a, b, {{0, 0}, {0, 600}}, LaneNetwork::kLaneOffset, 8, 8);
  net.connect();
  return net;
}

/// The lane northbound on the straight street.
int northbound(const LaneNetwork& net) {
  for (int id : net.lanes())
    if (net.tracks()[static_cast<size_t>(id)].fromNode == 0) return id;
  return -1;
}

/// Bumper-to-bumper gap between two cars on the same lane, `ahead` in front.
float gapBetween(const traffic::Car& behind, const traffic::Car& ahead) {
  return glm::length(ahead.position - behind.position) - (behind.traits.length + ahead.traits.length) / 2;
}

struct FollowCase {
  const char* name;
  float followerSpeed;  // m/s when the run starts
  float followerStart;  // m along the lane
  bool playerAhead;     // the thing that stops is the player's vehicle, not a car
};
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class Following : public ::testing::TestWithParam<FollowCase> {};

TEST_P(Following, StopsBehindWhatStopsAheadWithinTheSpacing) {
  const FollowCase& c = GetParam();
  TrafficSim sim(straight(), 1);
  const int lane = northbound(sim.network());
  CarTraits traits;
  traits.cruise = 14;
  const int follower = sim.addCar(lane, c.followerStart, traits, c.followerSpeed);
  ASSERT_GT(follower, 0);
  int leader = -1;
  std::vector<Obstacle> player;
  if (c.playerAhead) {
    // A bus standing in the lane 150 m on.
    const Vec2 at = sim.network().tracks()[static_cast<size_t>(lane)].at(150);
    player.push_back({at - Vec2(0, 5.5f), at + Vec2(0, 5.5f), 1.3f});
  } else {
    leader = sim.addCar(lane, c.followerStart + 40, traits, 10);
    ASSERT_GT(leader, 0);
  }
  float closest = 1e9f;
  for (int i = 0; i < 60 * 40; ++i) {
    if (i == 60 * 3 && leader > 0) sim.hold(leader, true);  // the car ahead brakes to a stop
    sim.step(kDt, player);
    const traffic::Car& f = *sim.car(follower);
    const float gap = c.playerAhead ? glm::length(player[0].rear - f.position) - f.traits.length / 2
                                    : gapBetween(f, *sim.car(leader));
    closest = std::min(closest, gap);
  }
  const traffic::Car& f = *sim.car(follower);
  EXPECT_LT(f.speed, 0.05f) << "the follower has stopped";
  const float gap =
      c.playerAhead ? glm::length(player[0].rear - f.position) - f.traits.length / 2 : gapBetween(f, *sim.car(leader));
  EXPECT_GE(closest, TrafficSim::kMinGap * 0.6f) << "it never came closer than the spacing allows";
  EXPECT_LE(gap, TrafficSim::kMinGap + 3.0f) << "it closed up behind instead of stopping far off";
}

const FollowCase kFollowCases[] = {
    {"CarAheadBrakes", 10, 20, false},
    {"FastFollowerCloseBehind", 14, 40, false},
    {"FromStandstill", 0, 10, false},
    {"PlayerStandingInTheLane", 14, 20, true},
};
INSTANTIATE_TEST_SUITE_P(Traffic, Following, ::testing::ValuesIn(kFollowCases), engine::test::CaseName{});

/// A crossing: four streets from (0, 0) out to 200 m each way.
LaneNetwork crossing() {
  LaneNetwork net;
  const int centre = net.addNode({0, 0}, 7.5f);
  const Vec2 ends[4] = {{0, 200}, {200, 0}, {0, -200}, {-200, 0}};
  for (const Vec2 end : ends) {
    const int n = net.addNode(end, 7.5f);
    net.addRoad(n, centre, {end, {0, 0}}, LaneNetwork::kLaneOffset, 8, 8.5f);
  }
  net.connect();
  return net;
}

struct JunctionCase {
  const char* name;
  bool playerInJunction;  // the player's vehicle stands in the junction for the first 10 s
};
void PrintTo(const JunctionCase& c, std::ostream* os) { *os << c.name; }

class Junction : public ::testing::TestWithParam<JunctionCase> {};

TEST_P(Junction, LetsOneCarThroughAtATimeAndEveryoneGetsThrough) {
  TrafficSim sim(crossing(), 3);
  std::vector<int> ids;
  // The same distance from the line on every approach: they all arrive together.
  for (int lane : sim.network().nodes()[0].in) {
    const float len = sim.network().tracks()[static_cast<size_t>(lane)].length();
    ids.push_back(sim.addCar(lane, len - 30, CarTraits{}, 10));
  }
  ASSERT_EQ(ids.size(), 4u);
  std::vector<Obstacle> player{{{-1, -4}, {-1, 4}, 1.3f}};
  int most = 0;
  bool enteredUnderPlayer = false;
  for (int i = 0; i < 60 * 60; ++i) {
    const bool standing = GetParam().playerInJunction && i < 60 * 10;
    sim.step(kDt, standing ? player : std::vector<Obstacle>{});
    most = std::max(most, sim.carsCrossing(0));
    if (standing && sim.carsCrossing(0) > 0) enteredUnderPlayer = true;
  }
  EXPECT_EQ(most, 1) << "one car at a time on the junction";
  EXPECT_FALSE(enteredUnderPlayer) << "no car drives into a junction the player stands in";
  for (int id : ids) {
    const traffic::Car& c = *sim.car(id);
    EXPECT_EQ(sim.network().tracks()[static_cast<size_t>(c.route.front())].fromNode, 0) << "car " << id << " crossed";
  }
}

const JunctionCase kJunctionCases[] = {{"FourArriveTogether", false}, {"PlayerStandsInIt", true}};
INSTANTIATE_TEST_SUITE_P(Traffic, Junction, ::testing::ValuesIn(kJunctionCases), engine::test::CaseName{});

struct WaitingCase {
  const char* name;
  bool roundabout;     // at the town's roundabout, else at its first crossing
  float besideOffset;  // 0: the player's vehicle right behind the car, touching; else this far to its left
};
void PrintTo(const WaitingCase& c, std::ostream* os) { *os << c.name; }

class WaitingAtTheLine : public ::testing::TestWithParam<WaitingCase> {};

// A car at a junction's line with the player's vehicle up against it from behind, or beside
// it with its nose in the junction, goes when its own way through is clear: waiting for a
// vehicle that waits for it would hold both for good.
TEST_P(WaitingAtTheLine, GoesWhenThePlayersVehicleIsBehindOrBesideItNotInItsWay) {
  const WaitingCase& c = GetParam();
  TrafficSim sim(LaneNetwork::town(), 5);
  const auto& nodes = sim.network().nodes();
  const auto node = std::find_if(nodes.begin(), nodes.end(),
                                 [&](const traffic::Node& n) { return n.roundabout == c.roundabout && !n.in.empty(); });
  ASSERT_NE(node, nodes.end());
  const int lane = node->in.front();
  const auto& track = sim.network().tracks()[static_cast<size_t>(lane)];
  CarTraits traits;
  const float s = track.length() - traits.length / 2 - 0.2f;
  const int id = sim.addCar(lane, s, traits, 0);
  ASSERT_GT(id, 0);
  Vec2 dir;
  const Vec2 at = track.at(s, &dir);
  const Vec2 left(-dir.y, dir.x);
  const float half = traits.length / 2;
  // An 11 m bus: its front against the car's rear bumper, or alongside with its nose 3 m on.
  const Vec2 front = c.besideOffset == 0 ? at - dir * (half + 0.2f) : at + left * c.besideOffset + dir * (half + 3);
  const std::vector<Obstacle> bus{{front - dir * 11.0f, front, 1.3f}};
  for (int i = 0; i < 60 * 15 && sim.car(id)->route.front() == lane; ++i) sim.step(kDt, bus);
  EXPECT_NE(sim.car(id)->route.front(), lane) << "the car still waits at the line";
}

const WaitingCase kWaiting[] = {
    {"BehindAtTheRoundabout", true, 0},
    {"BesideAtTheRoundabout", true, 3.4f},
    {"ALaneOverAtTheRoundabout", true, 4.5f},
    {"BehindAtACrossing", false, 0},
};
INSTANTIATE_TEST_SUITE_P(Traffic, WaitingAtTheLine, ::testing::ValuesIn(kWaiting), engine::test::CaseName{});

TEST(TownTraffic, NeverOverlapsNeverUsesAClosedLaneNeverTwoInAJunction) {
  LaneNetwork net = LaneNetwork::town();
  // A stop on the avenue's eastbound lane and one on a side street, as a level has them.
  EXPECT_GT(net.closeNear({-80, -4}, {1, 0}, {0, 1}, {4.5f, 3.5f}, 1.5f), 0);
  EXPECT_GT(net.closeNear({123, -40}, {1, 0}, {0, 1}, {3.5f, 4.5f}, 1.5f), 0);
  TrafficSim sim(std::move(net), 11);
  std::vector<CarTraits> kinds{CarTraits{4.2f, 1.8f, 11, 0}, CarTraits{5.2f, 2.0f, 10, 1}};
  traffic::View view;
  view.position = {0, -60};
  view.forward = {0, 1};
  int peak = 0;
  for (int i = 0; i < 60 * 120; ++i) {
    // The viewer drives round a block, so cars come and go.
    const float a = static_cast<float>(i) / (60 * 120) * 2 * engine::kPi;
    view.position = Vec2(std::sin(a), -std::cos(a)) * 60.0f;
    view.forward = {std::cos(a), std::sin(a)};
    if (i % 10 == 0) sim.maintain(40, view, {}, kinds);
    sim.step(kDt, {});
    peak = std::max(peak, static_cast<int>(sim.cars().size()));
    const auto& cars = sim.cars();
    for (size_t p = 0; p < cars.size(); ++p) {
      for (int t : cars[p].route) ASSERT_FALSE(sim.network().tracks()[static_cast<size_t>(t)].closed);
      for (size_t q = p + 1; q < cars.size(); ++q) {
        const float apart = glm::length(cars[p].position - cars[q].position);
        const float bodies = (cars[p].traits.length + cars[q].traits.length) / 2;
        // Cars on parallel lanes pass 6 m apart; on one lane they stay a car's spacing apart.
        if (apart < bodies) {
          const float side = std::abs(cars[p].direction.x * (cars[q].position - cars[p].position).y -
                                      cars[p].direction.y * (cars[q].position - cars[p].position).x);
          ASSERT_GT(side, (cars[p].traits.width + cars[q].traits.width) / 2)
              << "cars " << cars[p].id << " and " << cars[q].id << " overlap at step " << i;
        }
      }
    }
    for (size_t n = 0; n < sim.network().nodes().size(); ++n) ASSERT_LE(sim.carsCrossing(static_cast<int>(n)), 1);
  }
  EXPECT_GE(peak, 30) << "the town fills up to about the density asked for";
}

}  // namespace
