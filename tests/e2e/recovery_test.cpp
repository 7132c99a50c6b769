// Nothing traps the player: the town's edge holds, a vehicle off the world comes back on
// the road, the reset key puts it on the road facing the route (never in a stop's volume,
// never while a stop holds it), the reset button pulses when the vehicle is stuck, and after
// a reset the autopilot still completes the level. (The driving camera under the autopilot
// in every level is watched in stop_scenes_test.cpp, in the same run as the stops.)
#include <cmath>

#include "bots/Autopilot.h"
#include "engine/nav/scene_nav.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/world/VehicleRecovery.h"
#include "tests/e2e/gameplay_fixture.h"

namespace {

using engine::Vec3;
using engine::input::Key;

class Recovery : public GameplayTest {
 protected:
  engine::GameObject& start(int level) {
    engine::GameObject& bus = play(level);
    recovery = rt_.findFirstActive<VehicleRecovery>();
    EXPECT_NE(recovery, nullptr);
    wheels = bus.getComponent<engine::VehicleController>();
    return bus;
  }
  void press(Key key) {
    input_.keyDown(key);
    run(1.0 / 60);
    input_.keyUp(key);
    run(1.0 / 60);
  }
  /// Metres from `p` to the drivable road (the navigation mesh) under it.
  float offRoad(Vec3 p) {
    Vec3 onRoad;
    engine::NavMesh& mesh = engine::SceneNav::of(rt_).mesh();
    if (!mesh.nearestPoint(p - Vec3(0, 1, 0), onRoad)) return 1e9f;
    return std::hypot(onRoad.x - p.x, onRoad.z - p.z);
  }
  /// Degrees between the vehicle's heading and the way the route leaves it.
  float offRoute(engine::GameObject& bus) {
    const auto& corners = MapeLine1::instance->lastPath().corners;
    if (corners.size() < 2) return 180;
    const Vec3 p = bus.transform().position(), f = bus.transform().forward();
    for (const Vec3& c : corners) {
      const Vec3 d = c - p;
      if (d.x * d.x + d.z * d.z > 9)
        return glm::degrees(std::acos(
            std::clamp(glm::dot(glm::normalize(Vec3(d.x, 0, d.z)), glm::normalize(Vec3(f.x, 0, f.z))), -1.0f, 1.0f)));
    }
    return 180;
  }
  float drag(engine::GameObject& bus) { return bus.getComponent<engine::RigidBody>()->linearDrag(); }

  VehicleRecovery* recovery = nullptr;
  engine::VehicleController* wheels = nullptr;
};

struct OffWorldCase {
  const char* name;
  Vec3 at;
};
void PrintTo(const OffWorldCase& c, std::ostream* os) { *os << c.name; }

class OffTheWorld : public Recovery, public ::testing::WithParamInterface<OffWorldCase> {};

TEST_P(OffTheWorld, IsBackOnTheRoadWithinASecond) {
  engine::GameObject& bus = start(2);
  place(bus, GetParam().at, 0);
  run(1.0);
  const Vec3 p = bus.transform().position();
  EXPECT_LT(offRoad(p), 1.0f) << "at " << p.x << ", " << p.y << ", " << p.z;
  EXPECT_GT(p.y, 0.2f);
  EXPECT_LT(wheels->speedKmh(), 5);
  EXPECT_FALSE(shown(ui().levelFailedText)) << "being put back is not a fail";
}

const OffWorldCase kOffWorld[] = {
    {"PastTheEastEdge", {300, 1, 5}},
    {"PastTheNorthEdge", {40, 1, 290}},
    {"BelowTheGround", {-60, -8, 20}},
};
INSTANTIATE_TEST_SUITE_P(Places, OffTheWorld, ::testing::ValuesIn(kOffWorld),
                         [](const ::testing::TestParamInfo<OffWorldCase>& p) { return std::string(p.param.name); });

TEST_F(Recovery, TheTownsEdgeIsAWallButTheRiverStillFails) {
  engine::GameObject& bus = start(2);
  place(bus, {235, 1, -3}, 90);  // the avenue runs out east to the edge
  wheels->stop();
  input_.keyDown(Key::Up);
  run(10);
  input_.keyUp(Key::Up);
  const Vec3 p = bus.transform().position();
  EXPECT_LT(p.x, 270) << "it drove through the edge";
  EXPECT_GT(p.y, 0.2f) << "it fell";
  EXPECT_EQ(recovery->resets(), 0) << "the wall held it, nothing had to put it back";

  place(bus, {262, 1, -207}, 90);  // the river at the very edge of town
  run(0.3);
  EXPECT_TRUE(shown(ui().levelFailedText)) << "the river fails the level as before";
}

TEST_F(Recovery, ResetKeyPutsAWedgedVehicleOnTheRoadFacingTheRouteAndTheClockRunsOn) {
  engine::GameObject& bus = start(3);  // a timed level
  const int coins = KV_SaveData::Instance().Coins();
  // Across a pavement, nose to a building, well off the road.
  place(bus, {70, 1, 93}, 30);
  wheels->stop();
  run(1);
  ASSERT_GT(offRoad(bus.transform().position()), 2.5f) << "the wedge is off the road";
  const float clock = KV_GameController::instance->LevelTime;
  press(Key::R);
  run(0.5);
  EXPECT_EQ(recovery->resets(), 1);
  EXPECT_LT(offRoad(bus.transform().position()), 1.0f);
  EXPECT_LT(wheels->speedKmh(), 3) << "stopped";
  EXPECT_LT(offRoute(bus), 30) << "facing along the route";
  run(2);
  EXPECT_LT(KV_GameController::instance->LevelTime, clock - 1) << "the countdown runs on";
  EXPECT_FALSE(shown(ui().levelFailedText));
  EXPECT_EQ(KV_SaveData::Instance().Coins(), coins) << "a reset pays nothing";
}

TEST_F(Recovery, ResetNeverPutsTheVehicleOnACarStandingWhereItWouldGo) {
  engine::GameObject& bus = start(3);
  const auto wedge = [&] {
    place(bus, {70, 1, 93}, 30);  // across a pavement, nose to a building
    wheels->stop();
    run(0.5);
  };
  wedge();
  press(Key::R);
  const Vec3 first = bus.transform().position();
  ASSERT_LT(offRoad(first), 1.0f);
  // A car stands just there now, as traffic waiting in its lane does.
  engine::GameObject* car = rt_.createObject("StandingCar");
  car->transform().setPosition({first.x, 0.6f, first.z});
  auto* body = car->addComponent<engine::RigidBody>();
  body->setKinematic(true);
  body->setUseGravity(false);
  car->addComponent<engine::BoxCollider>()->size = {1.8f, 1.2f, 4.4f};
  run(0.1);
  wedge();
  press(Key::R);
  run(0.5);
  const Vec3 p = bus.transform().position();
  EXPECT_EQ(recovery->resets(), 2);
  EXPECT_LT(offRoad(p), 1.0f) << "on the road";
  EXPECT_GT(std::hypot(p.x - first.x, p.z - first.z), 7) << "clear of the car";
  EXPECT_LT(p.y, 1.2f) << "on its wheels, not on the car";
}

TEST_F(Recovery, ResetNeverLandsInAStopsVolumeAndDoesNothingWhileAStopHoldsTheVehicle) {
  engine::GameObject& bus = start(2);
  // On the pavement beside the level's pickup: the nearest road is the stop's own lane.
  place(bus, {-31, 1.2f, -40}, 0);
  wheels->stop();
  run(0.5);
  press(Key::R);
  run(1);
  EXPECT_EQ(recovery->resets(), 1);
  EXPECT_NEAR(drag(bus), 0.05f, 1e-4f) << "the stop's scene did not play";
  EXPECT_TRUE(MapeLine1::instance->pick1) << "the route still points at the pickup";
  const Vec3 p = bus.transform().position();
  EXPECT_GT(std::abs(p.z + 40) + std::max(0.0f, std::abs(p.x + 37) - 3.5f), 4.5f) << "clear of the stop's volume";

  // Now a stop's scene holds it: the reset leaves it where the scene parked it.
  bus.getComponent<engine::RigidBody>()->setLinearDrag(10);
  const Vec3 parked = bus.transform().position();
  press(Key::R);
  EXPECT_EQ(recovery->resets(), 1);
  EXPECT_FALSE(recovery->resetVehicle());
  EXPECT_LT(glm::length(bus.transform().position() - parked), 0.5f);
}

TEST_F(Recovery, ResetButtonPulsesWhileThePedalsGetNowhere) {
  engine::GameObject& bus = start(2);
  auto* image = recovery->resetButton->getComponent<engine::ui::Image>();
  const engine::Color calm = image->color;
  place(bus, {262, 1, -3}, 90);  // nose against the east wall
  wheels->stop();
  input_.keyDown(Key::Up);
  run(1.5);
  EXPECT_FALSE(recovery->stuck()) << "too soon to suggest a reset";
  run(3);
  EXPECT_TRUE(recovery->stuck());
  bool changed = false;
  for (int i = 0; i < 30 && !changed; ++i) {
    run(1.0 / 60);
    changed = !(image->color == calm);
  }
  EXPECT_TRUE(changed) << "the button pulses";
  input_.keyUp(Key::Up);
  // The on-screen button does what the key does.
  ASSERT_TRUE(recovery->resetButton->getComponent<engine::ui::Button>()->click());
  run(0.2);
  EXPECT_EQ(recovery->resets(), 1);
  EXPECT_FALSE(recovery->stuck());
  EXPECT_EQ(image->color, calm);
}

struct HeadingCase {
  const char* name;
  int level, stage;  // stage 2: the level's second objective, 3: its drop-off
  Vec3 from;         // where the vehicle was when the player reset it
  bool faceGoal;     // the goal is close with road straight to it: faced head on
};
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.name; }

class ResetHeading : public Recovery, public ::testing::WithParamInterface<HeadingCase> {};

// Put back near its goal, the vehicle faces it when nothing but road lies between; where the
// route goes round a block, it faces the way the route leaves, not the goal through the block.
TEST_P(ResetHeading, FacesTheGoalWhenItIsInReachElseTheWayTheRouteLeaves) {
  const HeadingCase& c = GetParam();
  start(c.level);
  MapeLine1& route = *MapeLine1::instance;
  route.pick1 = false;
  route.Drop1 = c.stage == 2;
  route.Drop2 = c.stage == 3;
  const Vec3 goal = (c.stage == 2 ? route.target2 : route.target3)->transform().position();
  const auto at = recovery->placementFor(c.from, 0);
  ASSERT_TRUE(at.has_value());
  const Vec3 forward(std::sin(glm::radians(at->yaw)), 0, std::cos(glm::radians(at->yaw)));
  const Vec3 p = at->position;
  const Vec3 toGoal = glm::normalize(Vec3(goal.x - p.x, 0, goal.z - p.z));
  engine::NavPath path;
  ASSERT_TRUE(engine::SceneNav::of(rt_).mesh().findPath(p, goal, engine::kAllNavAreas, path));
  if (c.faceGoal) {
    EXPECT_GT(glm::dot(forward, toGoal), std::cos(glm::radians(8.0f))) << "faces the goal " << at->yaw;
  } else {
    // The route's first ten metres or so lie ahead of the nose.
    for (const Vec3& corner : path.corners) {
      const Vec3 d(corner.x - p.x, 0, corner.z - p.z);
      if (glm::length(d) < 3) continue;
      EXPECT_GT(glm::dot(forward, glm::normalize(d)), 0.7f) << "the route leaves ahead " << at->yaw;
      break;
    }
  }
}

const HeadingCase kHeadings[] = {
    // Level 3: the fuel station's forecourt in front of the pump, and the street beside it
    // (the driveway is round the corner to the south).
    {"Level3OnTheForecourt", 3, 2, {132, 1, 84}, true},
    {"Level3ByTheCanopy", 3, 2, {137, 1, 114}, true},
    {"Level3BesideTheStation", 3, 2, {122, 1, 104}, false},
    // Level 4: the street north of the drop-off (a kerb corner between), and the next one
    // west (round the block).
    {"Level4NorthOfTheDropOff", 4, 3, {188, 1, 75}, false},
    {"Level4RoundTheBlock", 4, 3, {183, 1, 55}, false},
};
INSTANTIATE_TEST_SUITE_P(Places, ResetHeading, ::testing::ValuesIn(kHeadings),
                         [](const ::testing::TestParamInfo<HeadingCase>& p) { return std::string(p.param.name); });

// After a reset the level still plays out under the autopilot.
TEST_F(Recovery, AfterAResetTheLevelStillCompletes) {
  engine::GameObject* driver = rt_.createObject("Autopilot");
  rt_.keepAcrossLoads(driver);
  Autopilot* bot = driver->addComponent<Autopilot>();
  bot->quitWhenDone = false;
  engine::GameObject& bus = start(1);
  run(6);
  place(bus, {-120, 1, 60}, 200);  // shoved off into the grass of a block
  run(0.2);
  ASSERT_TRUE(recovery->resetVehicle());
  for (int i = 0; i < 300 && bot->outcome() == Autopilot::Outcome::Driving; ++i) run(1);
  EXPECT_EQ(bot->outcome(), Autopilot::Outcome::Completed) << bot->summary();
}

}  // namespace
