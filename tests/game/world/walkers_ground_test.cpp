// The scene check that keeps the stop characters' way-points on the town's ground, as
// `--validate-scenes` runs it on a scene file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/scene_validate.h"
#include "game/register_game.h"
#include "game/world/town_ground.h"
#include "tests/support/runtime_fixture.h"

namespace {

namespace fs = std::filesystem;

struct WayPointCase {
  const char* name;
  float x, y, z;
  const char* fault;  // what the one line says, "" for a sound way-point
};
void PrintTo(const WayPointCase& c, std::ostream* os) { *os << c.name; }

/// A scene of the town and one walker whose last way-point is the case's.
std::string sceneWith(const WayPointCase& c, bool town) {
  const auto point = [](const char* id, float x, float y, float z) {
    return std::string(R"({"name": ")") + id + R"(", "id": ")" + id + R"(", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + ", " + std::to_string(z) + "]}";
  };
  return std::string(R"({"scene": "T", )") + (town ? R"("generators": [{"type": "Town", "name": "Town"}], )" : "") +
         R"("objects": [)" + point("First", -32, 0.12f, -40) + ", " + point("Second", -36, 0.04f, -40) + ", " +
         point("Last", c.x, c.y, c.z) +
         R"(, {"name": "Walker", "position": [-31, 0.12, -40], "components": [{"type": "DroopPassenger2",
           "fields": {"target1": "First", "target2": "Second", "target3": "Last"}}]}]})";
}

class WalkerGround : public ::testing::TestWithParam<WayPointCase> {
 protected:
  void SetUp() override { registerGameComponents(); }
  std::vector<std::string> check(const std::string& text) {
    const fs::path dir = fs::temp_directory_path() / ("kerbside-walkers-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "T.json") << text;
    auto lines = engine::scene::validateSceneFile(dir / "T.json", "scenes/T.json");
    fs::remove_all(dir);
    return lines;
  }
};

TEST_P(WalkerGround, AWayPointOffTheGroundIsOneLine) {
  const WayPointCase& c = GetParam();
  const std::vector<std::string> lines = check(sceneWith(c, true));
  if (*c.fault == 0) {
    EXPECT_TRUE(lines.empty()) << lines.front();
    return;
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("scenes/T.json: Walker: way-point Last stands ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(c.fault), std::string::npos) << lines[0];
}

// On the pavement of the block east of road x = -40 and on the lane beside it.
const WayPointCase kWayPoints[] = {
    {"OnThePavement", -32, 0.12f, -38, ""},
    {"OnTheRoad", -37, 0.04f, -38, ""},
    {"OnTheKerbsEdgeAtRoadHeight", -33.9f, 0.04f, -38, ""},
    {"AtAParkedBusHeight", -32, 0.97f, -38, "0.85 m above the ground at x -32.0, z -38.0"},
    {"SunkIntoTheRoad", -37, -0.3f, -38, "0.34 m below"},
    {"OnTheForecourt", 150, 0.16f, 100, ""},
    {"PavementHeightOnTheForecourt", 150, 0.04f, 100, "0.12 m below"},
    {"OnTheGrassBeyondTheRing", 240, 0, 60, ""},
};
INSTANTIATE_TEST_SUITE_P(World, WalkerGround, ::testing::ValuesIn(kWayPoints), engine::test::CaseName{});

TEST_F(WalkerGround, AScenewithoutTheTownIsNotChecked) {
  EXPECT_TRUE(check(sceneWith({"InTheAir", 0, 5, 0, ""}, false)).empty());
}

TEST(TownGround, FollowsTheStreetPlan) {
  struct Case {
    float x, z, height;
  } const cases[] = {
      {-37, -40, world::kRoadTop},       // a lane of road x = -40
      {-32, -40, 0.12f},                 // its pavement
      {-20, -40, world::kYardTop},       // inside the block
      {-40, 80, world::kRoadTop},        // the roundabout's ring (its island is no path)
      {150, 100, world::kForecourtTop},  // the fuel station's forecourt
      {0, -244, 0.12f},                  // the south bank's pavement
      {40, -228, world::kRoadTop},       // the bridge's road where it meets the south bank
      {240, 60, 0},                      // grass beyond the ring road
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(world::groundHeight(c.x, c.z), c.height) << c.x << ", " << c.z;
}

}  // namespace
