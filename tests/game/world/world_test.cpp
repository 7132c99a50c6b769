// The town generator as a scene file names it, and the autopilot's steering and pedals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bots/Autopilot.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/register_render.h"
#include "engine/scene/scene_file.h"
#include "game/world/register_world.h"
#include "tests/support/runtime_fixture.h"

namespace {

using engine::Vec3;

class TownFile : public engine::test::RuntimeTest {
 public:
  // The registrations come before any load, since a scene names its generators and components by
  // type.
  TownFile() {
    engine::registerRenderComponents();
    engine::registerPhysicsComponents();
    engine::registerNavComponents();
    registerWorldComponents();
  }
  // Wraps one generator entry in a scene without objects, builds it in the fixture's runtime and
  // returns the reported problems. A scene that does not parse yields the single entry "unparsed",
  // so a test that expects an empty list stops there too.
  std::vector<std::string> load(const std::string& generator) {
    const std::string text = R"({"scene": "T", "generators": [)" + generator + R"(], "objects": []})";
    auto parsed = engine::scene::SceneFile::parse(text, "scenes/T.json", "T");
    EXPECT_TRUE(parsed) << parsed.error();
    if (!parsed) return {"unparsed"};
    parsed.value()->build(rt());
    // Read after build, so that problems found while building are in the list as well.
    return parsed.value()->problems();
  }
  template <class T>
  std::vector<T*> all() {
    std::vector<T*> out;
    rt().forEachLiveComponent([&](engine::Component& c) {
      // The cast also matches classes derived from T, so asking for engine::Collider gathers every
      // shape of collider.
      if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
      return true;
    });
    return out;
  }
};

// Counts that follow from the fixed street plan are exact; those that depend on how much scenery
// is placed are lower bounds.
TEST_F(TownFile, BuildsDrivableRoadsSolidBuildingsAndWaterVolumes) {
  ASSERT_TRUE(load(R"({"type": "Town", "id": "town", "seed": 3, "shelters": [[43, -40, 180]]})").empty());
  int walkable = 0, obstacles = 0;
  // The conditional picks one of the two counters itself, so the increment lands on that variable.
  for (auto* nav : all<engine::NavSurface>()) (nav->walkable ? walkable : obstacles)++;
  EXPECT_GT(walkable, 30) << "every road strip, the bends and the roundabout are drivable";
  EXPECT_EQ(obstacles, 5) << "the roundabout's island and the fuel canopy's four pillars";
  int water = 0, solid = 0;
  for (auto* c : all<engine::Collider>()) {
    // A trigger without the Water tag counts in neither total, so solid holds only colliders that
    // block.
    if (c->isTrigger)
      water += c->gameObject().compareTag("Water") ? 1 : 0;
    else
      ++solid;
  }
  EXPECT_EQ(water, 3) << "the river either side of the bridge, and the pond";
  EXPECT_GT(solid, 100) << "buildings, trunks, pumps and railings stop a vehicle";
  EXPECT_NE(rt().findObject("BusShelter"), nullptr);
}

struct BadEntry {
  const char* name;
  const char* entry;
  // Text the one problem must contain. An index in it, as in Town.shelters[1], shows that the
  // faulty list item is named and not just the list.
  const char* why;
};
void PrintTo(const BadEntry& b, std::ostream* os) { *os << b.name; }

class BadTownEntry : public TownFile, public ::testing::WithParamInterface<BadEntry> {};

TEST_P(BadTownEntry, IsReportedInOneLineAndBuildsNothing) {
  const auto problems = load(GetParam().entry);
  // Stops the test here on a wrong count, because the next line reads problems[0].
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find(GetParam().why), std::string::npos) << problems[0];
  // One bad value rejects the whole entry: even with a sound first shelter, no road is laid.
  EXPECT_TRUE(all<engine::NavSurface>().empty());
}

// Several values sit just past a limit: 4294967296 is 2^32, one more than 32 unsigned bits hold,
// and the long list has 65 shelters against 64 allowed. 1e300 is finite as a double but too large
// for a float.
const BadEntry kBadEntries[] = {
    {"NegativeSeed", R"({"type": "Town", "seed": -1})", "Town.seed"},
    {"TextSeed", R"({"type": "Town", "seed": "seven"})", "Town.seed"},
    {"StaticNotBool", R"({"type": "Town", "static": 1})", "Town.static"},
    {"SheltersNotList", R"({"type": "Town", "shelters": {"x": 1}})", "Town.shelters"},
    {"ShelterTooShort", R"({"type": "Town", "shelters": [[1, 2]]})", "Town.shelters[0]"},
    {"SeedBeyond32Bits", R"({"type": "Town", "seed": 4294967296})", "Town.seed"},
    {"ShelterBeyondTheGround", R"({"type": "Town", "shelters": [[10, 20, 0], [5000, 0, 0]]})", "Town.shelters[1]"},
    {"ShelterAtInfinity", R"({"type": "Town", "shelters": [[1e300, 0, 0]]})", "Town.shelters[0]"},
    {"ShelterYawOfNoAngle", R"({"type": "Town", "shelters": [[0, 0, -1e30]]})", "Town.shelters[0]"},
    {"TooManyShelters",
     R"({"type": "Town", "shelters": [)"
     R"([0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],)"
     R"([0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],)"
     R"([0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],)"
     R"([0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],)"
     R"([0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],)"
     R"([0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],)"
     R"([0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0]]})",
     "at most 64"},
};
INSTANTIATE_TEST_SUITE_P(World, BadTownEntry, ::testing::ValuesIn(kBadEntries), engine::test::CaseName{});

// ---- the autopilot's controller on its own: vehicle at the origin facing +z
struct Drive {
  const char* name;
  std::vector<Vec3> corners;
  float speed;
  // Inclusive bounds on the steering, negative to the left and positive to the right. A case about
  // the pedals alone uses -1 to 1, which leaves the steering open.
  float minSteer, maxSteer;
  bool brakes;  // brake pressed, no throttle
};
void PrintTo(const Drive& d, std::ostream* os) { *os << d.name; }

class AutopilotSteering : public ::testing::TestWithParam<Drive> {};

TEST_P(AutopilotSteering, SteersAndPedalsAsTheRouteAsks) {
  const Drive& d = GetParam();
  // Every case shares this position, heading and last two arguments, so results differ only
  // through the corners and the speed.
  const Autopilot::Command c = Autopilot::steerAlong(d.corners, {0, 0, 0}, {0, 0, 1}, d.speed, 13, 36);
  EXPECT_GE(c.steer, d.minSteer);
  EXPECT_LE(c.steer, d.maxSteer);
  // The pedals exclude each other: exactly one is pressed in each case, and the other must be
  // exactly zero.
  if (d.brakes) {
    EXPECT_GT(c.brake, 0);
    EXPECT_EQ(c.throttle, 0);
  } else {
    EXPECT_GT(c.throttle, 0);
    EXPECT_EQ(c.brake, 0);
  }
}

// With the vehicle facing +z, a corner at positive x lies to the right. In the two-bend case the
// route turns 45 degrees at z 25 and about 37 more at z 28.2, so neither bend alone shows the 82
// degree turn. A lone corner gives no direction to follow, hence steering bounds of exactly zero.
const Drive kDrives[] = {
    {"StraightAheadDrivesOn", {{0, 0, 0}, {0, 0, 120}}, 5, -0.05f, 0.05f, false},
    {"RouteBearingRightSteersRight", {{0, 0, 0}, {0, 0, 3}, {40, 0, 30}}, 4, 0.2f, 1, false},
    {"RouteBearingLeftSteersLeft", {{0, 0, 0}, {0, 0, 3}, {-40, 0, 30}}, 4, -1, -0.2f, false},
    {"TargetBehindTurnsFullLock", {{0, 0, 0}, {5, 0, -60}}, 0, 0.99f, 1, false},
    {"ArrivedStandsOnTheBrake", {{0, 0, 0}, {0, 0, 1.5f}}, 3, -1, 1, true},
    {"FastIntoASharpCornerBrakes", {{0, 0, 0}, {0, 0, 14}, {30, 0, 14}}, 13, -1, 1, true},
    // A street corner the route line takes as two short bends is one sharp turn.
    {"FastIntoACornerOfTwoBendsBrakes", {{0, 0, 0}, {0, 0, 25}, {3.2f, 0, 28.2f}, {38, 0, 33}}, 11, -1, 1, true},
    {"FastOnTheFinalApproachBrakes", {{0, 0, 0}, {0, 0, 10}}, 12, -0.05f, 0.05f, true},
    {"NoRouteStandsStill", {{0, 0, 0}}, 0, 0, 0, true},
};
INSTANTIATE_TEST_SUITE_P(World, AutopilotSteering, ::testing::ValuesIn(kDrives), engine::test::CaseName{});

}  // namespace
