// What the HUD and the speakers tell a driver in the real gameplay scene: the speed, the
// hint that follows the objective, the distance to it and the way back when off the road,
// the edge arrow, the knock count in words, the failed panel's reason, and the vehicle's
// sounds.
#include <cmath>
#include <functional>
#include <string>

#include "bots/Autopilot.h"
#include "engine/animation/animator.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/text.h"
#include "game/audio/DrivingSounds.h"
#include "game/hud/DrivingHud.h"
#include "game/level/TriggerZone.h"
#include "game/mission/OnTrigerPlayScript.h"
#include "tests/e2e/gameplay_fixture.h"

namespace {

using engine::Vec3;
using engine::input::Key;

class Guidance : public GameplayTest {
 protected:
  std::string text(const char* name) {
    engine::GameObject* o = rt_.findObject(name);
    auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
    return t ? t->text : "<no " + std::string(name) + ">";
  }
  /// The number in a "120 m" or "36 km/h" label.
  int number(const char* name) { return std::atoi(text(name).c_str()); }
  engine::GameObject* object(const char* name) { return rt_.findObject(name); }
  /// Points the route at its next objective, as the mission does after a stop.
  static void routeTo(int stage) {
    MapeLine1& route = *MapeLine1::instance;
    route.pick1 = stage == 1;
    route.Drop1 = stage == 2;
    route.Drop2 = stage == 3;
    engine::GameObject* target = stage == 1   ? route.target1.get()
                                 : stage == 2 ? route.target2.get()
                                              : route.target3.get();
    if (target) target->setActive(true);
  }
};

struct HintCase {
  const char* name;
  int level, stage;  // stage 1 pickup, 2 the level's second objective, 3 its last
  const char* hint;
};
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class HintFollowsTheObjective : public Guidance, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintFollowsTheObjective, NamesTheGoal) {
  const HintCase& c = GetParam();
  play(c.level);
  routeTo(c.stage);
  run(0.2);
  EXPECT_EQ(text("ObjectiveHintText"), c.hint);
}

const HintCase kHints[] = {
    {"Level1Stop", 1, 1, "Drive to the stop"},
    {"Level2Pickup", 2, 1, "Drive to the stop"},
    {"Level2DropOff", 2, 2, "Drive to the drop-off"},
    {"Level3Pump", 3, 2, "Pull into the pump"},
    {"Level3DropOff", 3, 3, "Drive to the drop-off"},
    {"Level4SpeedCamera", 4, 2, "Stop at the speed camera"},
    {"Level5Checkpoint", 5, 2, "Wait at the checkpoint"},
    {"Level5DropOff", 5, 3, "Drive to the drop-off"},
    {"Level8Pump", 8, 2, "Pull into the pump"},
    {"Level9Checkpoint", 9, 2, "Wait at the checkpoint"},
};
INSTANTIATE_TEST_SUITE_P(Levels, HintFollowsTheObjective, ::testing::ValuesIn(kHints),
                         [](const ::testing::TestParamInfo<HintCase>& p) { return std::string(p.param.name); });

struct CheckCase {
  const char* name;
  int level;
  const char* sceneCamera;  // the check's own camera
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class AfterTheSecurityCheck : public Guidance, public ::testing::WithParamInterface<CheckCase> {};

// The check sends the route on to a point that nothing shows; the hint and the distance
// follow it all the same. While the check's camera has the view, the hint panel gives way.
TEST_P(AfterTheSecurityCheck, TheHintFollowsTheRouteOnAndGivesWayToTheChecksScene) {
  const CheckCase& c = GetParam();
  engine::GameObject* driver = rt_.createObject("Autopilot");
  rt_.keepAcrossLoads(driver);
  Autopilot* bot = driver->addComponent<Autopilot>();
  bot->levelNumber = c.level;
  bot->quitWhenDone = false;
  engine::GameObject& bus = play(c.level);
  engine::GameObject* camera = object(c.sceneCamera);
  ASSERT_NE(camera, nullptr);
  bool checked = false, hintOverTheCheck = false;
  for (int frame = 0; frame < 120 * 60 && bot->outcome() == Autopilot::Outcome::Driving; ++frame) {
    run(1.0 / 60);
    if (camera->activeInHierarchy()) {
      checked = true;
      hintOverTheCheck |= object("ObjectiveHint")->activeInHierarchy();
    } else if (checked && bus.getComponent<engine::RigidBody>()->linearDrag() < 1) {
      break;  // the check has let the bus go
    }
  }
  ASSERT_TRUE(checked) << "the autopilot came through the check: " << bot->summary();
  EXPECT_FALSE(hintOverTheCheck) << "the hint stayed over the check's scene";
  run(1);
  EXPECT_TRUE(object("ObjectiveHint")->activeInHierarchy());
  EXPECT_EQ(text("ObjectiveHintText"), "Drive to the drop-off");
  EXPECT_GT(number("ObjectiveDistance"), 10) << text("ObjectiveDistance");
}

const CheckCase kChecks[] = {
    {"Level5", 5, "L5Camera11"},
    {"Level9", 9, "L9Camera11"},
};
INSTANTIATE_TEST_SUITE_P(Levels, AfterTheSecurityCheck, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<CheckCase>& p) { return std::string(p.param.name); });

TEST_F(Guidance, SpeedometerShowsKilometresAnHour) {
  engine::GameObject& bus = play(2);
  input_.keyDown(Key::Up);
  run(5);
  const auto* wheels = bus.getComponent<engine::VehicleController>();
  const int shown = number("SpeedText");
  EXPECT_EQ(text("SpeedText").substr(text("SpeedText").find(' ')), " km/h");
  input_.keyUp(Key::Up);
  EXPECT_GT(shown, 15);
  EXPECT_NEAR(shown, wheels->speedKmh(), 2.0f);
  // While a stop's scene holds the bus its captions have the bottom of the screen.
  bus.getComponent<engine::RigidBody>()->setLinearDrag(10);
  run(0.1);
  EXPECT_FALSE(object("Speedometer")->activeInHierarchy());
  bus.getComponent<engine::RigidBody>()->setLinearDrag(0.05f);
  run(0.1);
  EXPECT_TRUE(object("Speedometer")->activeInHierarchy());
}

struct OffRoadCase {
  const char* name;
  Vec3 at;
};
void PrintTo(const OffRoadCase& c, std::ostream* os) { *os << c.name; }

class OffTheRoad : public Guidance, public ::testing::WithParamInterface<OffRoadCase> {};

TEST_P(OffTheRoad, TheWayBackAndTheDistanceAreShown) {
  engine::GameObject& bus = play(2);
  run(0.5);
  const int onRoad = number("ObjectiveDistance");
  EXPECT_GT(onRoad, 10) << text("ObjectiveDistance");
  EXPECT_FALSE(object("RoadGuideMarker")->activeInHierarchy()) << "on the road no way back is needed";

  place(bus, GetParam().at, 0);
  bus.getComponent<engine::VehicleController>()->stop();
  run(0.6);
  auto* hud = rt_.findFirstActive<DrivingHud>();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->offRoad());
  EXPECT_TRUE(object("RoadGuideMarker")->activeInHierarchy()) << "a marker on the nearest road point";
  const auto* line = object("RoadGuideLine")->getComponent<engine::render::LineRenderer>();
  EXPECT_GE(line->points.size(), 3u) << "a line back to the road and on along it";
  const Vec3 goal = MapeLine1::instance->target1->transform().position();
  const float straight = glm::length(Vec3(goal.x, 0, goal.z) - Vec3(GetParam().at.x, 0, GetParam().at.z));
  const int distance = number("ObjectiveDistance");
  EXPECT_GE(distance, static_cast<int>(straight) - 1) << text("ObjectiveDistance");
  EXPECT_LT(distance, straight * 3 + 50) << text("ObjectiveDistance");
  EXPECT_EQ(text("ObjectiveDistance").substr(text("ObjectiveDistance").size() - 2), " m");
}

const OffRoadCase kOffRoad[] = {
    {"OnAPavement", {-31.5f, 1.2f, -60}},
    {"OnTheParksGrass", {-170, 1.2f, 140}},
};
INSTANTIATE_TEST_SUITE_P(Places, OffTheRoad, ::testing::ValuesIn(kOffRoad),
                         [](const ::testing::TestParamInfo<OffRoadCase>& p) { return std::string(p.param.name); });

TEST_F(Guidance, EdgeArrowShowsOnlyWhileTheObjectiveIsOffScreen) {
  engine::GameObject& bus = play(2);
  const Vec3 goal = MapeLine1::instance->target1->transform().position();
  // Straight down the road at the stop, 60 m short of it: in view.
  place(bus, goal + Vec3(0, 1, -60), 0);
  run(1.5);
  EXPECT_FALSE(object("EdgeArrow")->activeInHierarchy());
  // Turned away from it: behind the camera.
  place(bus, goal + Vec3(0, 1, -60), 180);
  run(1.5);
  EXPECT_TRUE(object("EdgeArrow")->activeInHierarchy());
  EXPECT_EQ(text("EdgeArrowGlyph"), "v") << "behind: the arrow points down, turn round";
}

struct ArrowCase {
  const char* name;
  engine::Vec2 towards;  // where the objective lies off screen (screen axes, y up)
};
void PrintTo(const ArrowCase& c, std::ostream* os) { *os << c.name; }

class EdgeArrowPlace : public Guidance, public ::testing::WithParamInterface<ArrowCase> {};

// The arrow sits at the screen's edge towards the objective, and on none of the other
// panels: the hint and its distance, the coins, the timer, the minimap, the buttons.
TEST_P(EdgeArrowPlace, OverlapsNoOtherHudElement) {
  const ArrowCase& c = GetParam();
  play(2);
  run(0.2);
  auto* hud = rt_.findFirstActive<DrivingHud>();
  ASSERT_NE(hud, nullptr);
  engine::GameObject* arrow = object("EdgeArrow");
  arrow->setActive(true);
  hud->placeArrow(c.towards);
  const engine::Vec2 screen(input_.screenWidth(), input_.screenHeight());
  const engine::ui::Rect box = engine::ui::screenRect(*arrow, screen);
  for (const engine::ui::UiElement& e : engine::ui::drawList(rt_, screen)) {
    if (e.depth != 1 || e.object == arrow || !e.object->getComponent<engine::ui::RectLayout>()) continue;
    const bool across = std::min(box.x + box.width, e.rect.x + e.rect.width) - std::max(box.x, e.rect.x) > 1;
    const bool up = std::min(box.y + box.height, e.rect.y + e.rect.height) - std::max(box.y, e.rect.y) > 1;
    EXPECT_FALSE(across && up) << "over " << e.object->path();
  }
  const engine::Vec2 fromCentre = box.center() - screen * 0.5f;
  EXPECT_GT(glm::dot(glm::normalize(fromCentre), glm::normalize(c.towards)), 0.5f) << "on the objective's side";
  EXPECT_GT(glm::length(fromCentre), 120) << "out towards the edge";
}

const ArrowCase kArrows[] = {
    {"Left", {-1, 0}},         {"Right", {1, 0}},         {"Up", {0, 1}},
    {"Down", {0, -1}},         {"UpLeft", {-1, 0.45f}},   {"UpRight", {1, 0.6f}},
    {"DownLeft", {-1, -0.7f}}, {"DownRight", {1, -0.7f}},
};
INSTANTIATE_TEST_SUITE_P(Directions, EdgeArrowPlace, ::testing::ValuesIn(kArrows),
                         [](const ::testing::TestParamInfo<ArrowCase>& p) { return std::string(p.param.name); });

TEST_F(Guidance, VehicleSoundsFollowTheDriving) {
  engine::GameObject& bus = play(2);
  auto* sounds = bus.getComponent<DrivingSounds>();
  ASSERT_NE(sounds, nullptr);
  run(0.5);
  const float idle = sounds->enginePitch();
  input_.keyDown(Key::Up);
  run(4);
  EXPECT_GT(sounds->enginePitch(), idle + 0.3f) << "the hum rises with speed and throttle";
  input_.keyUp(Key::Up);

  EXPECT_FALSE(sounds->hornSounding());
  input_.keyDown(Key::H);
  run(1.5);
  EXPECT_TRUE(sounds->hornSounding()) << "the horn holds past the end of its clip while H is held";
  input_.keyUp(Key::H);
  run(0.1);
  EXPECT_FALSE(sounds->hornSounding()) << "letting go of H stops it";
  input_.keyDown(Key::H);
  run(1.0 / 60);
  input_.keyUp(Key::H);
  run(0.1);
  EXPECT_TRUE(sounds->hornSounding()) << "a tap still toots";
  run(0.3);
  EXPECT_FALSE(sounds->hornSounding());

  sounds->doors[0]->getComponent<engine::Animator>()->setBool("open", true);
  run(0.1);
  sounds->doors[0]->getComponent<engine::Animator>()->setBool("open", false);
  run(0.1);
  EXPECT_EQ(sounds->played(sounds->doorClip), 2) << "open, then close";

  // Nose first into the east wall of the town.
  place(bus, {250, 1, -3}, 90);
  bus.getComponent<engine::VehicleController>()->stop();
  input_.keyDown(Key::Up);
  run(6);
  input_.keyUp(Key::Up);
  EXPECT_GE(sounds->played(sounds->thumpClip), 1) << "a knock is heard";

  place(bus, {-100, 0.9f, -207}, 90);  // into the river
  run(0.3);
  EXPECT_EQ(sounds->played(sounds->splashClip), 1);
}

}  // namespace
