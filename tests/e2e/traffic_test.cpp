// The town's traffic and people in the real gameplay scene, in process: cars stay out of
// every trigger volume (stops, pump, checkpoint) and out of each other, and no one on foot
// is ever inside a vehicle (the player's or a car) or in a stop's volumes, while the
// autopilot plays a level through; a knock into a car and a near miss with someone on foot
// are counted and shown but never fail the level; the numbers of cars and people follow
// the quality level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/registration.h"
#include "bots/Autopilot.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/scene_preparer.h"
#include "engine/storage/save_store.h"
#include "game/level/GameManager.h"
#include "game/level/KV_GameController.h"
#include "game/navigation/MapeLine1.h"
#include "game/progress/KV_SaveData.h"
#include "game/traffic/PedestrianSystem.h"
#include "game/traffic/TrafficSystem.h"
#include "tests/e2e/gameplay_fixture.h"
#include "tests/support/runtime_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

/// A trigger volume's box on the ground: centre, unit axes and half sizes.
struct TriggerBox {
  std::string name;
  Vec2 centre, x, z;
  float hx, hz;
  bool contains(Vec2 p) const {
    const Vec2 d = p - centre;
    return std::abs(glm::dot(d, x)) < hx && std::abs(glm::dot(d, z)) < hz;
  }
};

class TownTraffic : public GameplayTest {
 protected:
  void TearDown() override {
    GameplayTest::TearDown();
    engine::render::QualitySettings::setQualityLevel(engine::render::QualitySettings::kDefaultLevel);
  }

  void playWithTraffic(int number, bool autopilot) {
    if (autopilot) {
      engine::GameObject* driver = rt_.createObject("Autopilot");
      rt_.keepAcrossLoads(driver);
      bot_ = driver->addComponent<Autopilot>();
      bot_->levelNumber = number;
      bot_->quitWhenDone = false;
    }
    play(number);
    ASSERT_TRUE(TrafficSystem::instance.get()) << "the gameplay scene has its traffic";
  }

  /// Every trigger box shown now.
  std::vector<TriggerBox> volumes() const {
    std::vector<TriggerBox> out;
    std::vector<engine::GameObject*> todo(rt_.activeScene()->roots().begin(), rt_.activeScene()->roots().end());
    while (!todo.empty()) {
      engine::GameObject* o = todo.back();
      todo.pop_back();
      if (!o->activeInHierarchy()) continue;
      for (engine::GameObject* c : o->children()) todo.push_back(c);
      auto* box = o->getComponent<engine::BoxCollider>();
      if (!box || !box->isTrigger || o->compareTag("Water")) continue;
      const engine::Transform& t = o->transform();
      const Vec3 c = t.transformPoint(box->center);
      const Vec3 ax = t.transformPoint(box->center + Vec3(box->size.x / 2, 0, 0)) - c;
      const Vec3 az = t.transformPoint(box->center + Vec3(0, 0, box->size.z / 2)) - c;
      out.push_back({o->name(),
                     {c.x, c.z},
                     glm::normalize(Vec2(ax.x, ax.z)),
                     glm::normalize(Vec2(az.x, az.z)),
                     glm::length(Vec2(ax.x, ax.z)),
                     glm::length(Vec2(az.x, az.z))});
    }
    return out;
  }

  Autopilot* bot_ = nullptr;
};

/// Points round a car's body: its corners and the middles of its sides.
std::vector<Vec2> outlineOf(const traffic::Car& c) {
  const Vec2 f = c.direction * (c.traits.length / 2), r = Vec2(c.direction.y, -c.direction.x) * (c.traits.width / 2);
  return {c.position + f + r, c.position + f - r, c.position - f + r, c.position - f - r,
          c.position + f,     c.position - f,     c.position + r,     c.position - r};
}

/// A vehicle's body on the ground as the scene has it: its box collider's corners.
struct Footprint {
  Vec2 centre, along, across;  // unit axes
  float halfLength, halfWidth;
  /// How far p is outside (negative inside).
  float outside(Vec2 p) const {
    const Vec2 d = p - centre;
    const float a = std::abs(glm::dot(d, along)) - halfLength, b = std::abs(glm::dot(d, across)) - halfWidth;
    return a > 0 || b > 0 ? std::hypot(std::max(a, 0.0f), std::max(b, 0.0f)) : std::max(a, b);
  }
};

Footprint footprintOf(const engine::GameObject& o, Vec3 size, Vec3 centre) {
  const engine::Transform& t = o.transform();
  const Vec3 c = t.transformPoint(centre);
  const Vec3 front = t.transformPoint(centre + Vec3(0, 0, size.z / 2)) - c;
  const Vec3 side = t.transformPoint(centre + Vec3(size.x / 2, 0, 0)) - c;
  return {{c.x, c.z},
          glm::normalize(Vec2(front.x, front.z)),
          glm::normalize(Vec2(side.x, side.z)),
          glm::length(Vec2(front.x, front.z)),
          glm::length(Vec2(side.x, side.z))};
}

/// Every vehicle in the scene now: the player's, then each car shown.
std::vector<Footprint> vehiclesShown() {
  std::vector<Footprint> out;
  engine::GameObject* bus = MapeLine1::instance->active_Bus.get();
  if (auto* box = bus->getComponent<engine::BoxCollider>()) out.push_back(footprintOf(*bus, box->size, box->center));
  for (const traffic::Car& c : TrafficSystem::instance->sim()->cars())
    out.push_back({c.position, c.direction, {c.direction.y, -c.direction.x}, c.traits.length / 2, c.traits.width / 2});
  return out;
}

struct TrafficLevelCase {
  const char* name;
  int level;
};
void PrintTo(const TrafficLevelCase& c, std::ostream* os) { *os << c.name; }

class LevelWithTraffic : public TownTraffic, public ::testing::WithParamInterface<TrafficLevelCase> {};

TEST_P(LevelWithTraffic, CarsKeepOutOfEveryVolumeAndOutOfEachOtherWhileTheLevelIsPlayed) {
  playWithTraffic(GetParam().level, true);
  std::vector<TriggerBox> boxes = volumes();
  ASSERT_GT(boxes.size(), 3u);
  size_t most = 0, mostPeople = 0;
  for (int frame = 0; frame < 60 * 150 && bot_->outcome() == Autopilot::Outcome::Driving; ++frame) {
    rt_.frame(1.0 / 60);
    // Every frame: the people as the scene shows them, against every vehicle's body.
    const std::vector<Footprint> vehicles = vehiclesShown();
    const PedestrianSystem* people = PedestrianSystem::instance.get();
    ASSERT_NE(people, nullptr);
    if (!people->sim()) continue;
    mostPeople = std::max(mostPeople, people->sim()->people().size());
    for (const traffic::Pedestrian& p : people->sim()->people()) {
      engine::GameObject* figure = people->figureOf(p.id);
      ASSERT_NE(figure, nullptr);
      const Vec2 at{figure->transform().position().x, figure->transform().position().z};
      for (size_t v = 0; v < vehicles.size(); ++v)
        ASSERT_GT(vehicles[v].outside(at), 0.2f)
            << "person " << p.id << " inside " << (v == 0 ? "the player's vehicle" : "a car") << " at "
            << rt_.time().time() << " s";
      if (frame % 5 == 0) {
        for (const TriggerBox& v : boxes)
          ASSERT_FALSE(v.contains(at)) << "person " << p.id << " in " << v.name << " at " << rt_.time().time() << " s";
      }
    }
    if (frame % 5) continue;
    if (frame % 30 == 0) boxes = volumes();  // the next stop shows when the last one is done
    const auto& cars = TrafficSystem::instance->sim()->cars();
    most = std::max(most, cars.size());
    for (const traffic::Car& c : cars) {
      for (const Vec2 p : outlineOf(c))
        for (const TriggerBox& v : boxes)
          ASSERT_FALSE(v.contains(p)) << "car " << c.id << " in " << v.name << " at " << rt_.time().time() << " s";
    }
    for (size_t i = 0; i < cars.size(); ++i)
      for (size_t j = i + 1; j < cars.size(); ++j) {
        const float apart = traffic::distanceToSegment(cars[i].position, cars[j].position - cars[j].direction * 2.0f,
                                                       cars[j].position + cars[j].direction * 2.0f);
        ASSERT_GT(apart, (cars[i].traits.width + cars[j].traits.width) / 2)
            << "cars " << cars[i].id << " and " << cars[j].id << " overlap at " << rt_.time().time() << " s";
      }
  }
  EXPECT_EQ(bot_->outcome(), Autopilot::Outcome::Completed) << bot_->summary();
  EXPECT_GE(most, 30u) << "the level was played with the town full of traffic";
  EXPECT_GE(mostPeople, 45u) << "and its pavements full of people";
}

// The pump's level and the checkpoint's: stops on the streets, the forecourt, the barrier.
const TrafficLevelCase kTrafficLevels[] = {{"PickupPumpDropOff", 3}, {"PickupCheckpointDropOff", 5}};
INSTANTIATE_TEST_SUITE_P(E2e, LevelWithTraffic, ::testing::ValuesIn(kTrafficLevels), engine::test::CaseName{});

TEST_F(TownTraffic, AKnockIntoACarIsCountedAndShownButNeverFails) {
  playWithTraffic(2, false);
  rt_.runFor(2);
  const auto& cars = TrafficSystem::instance->sim()->cars();
  ASSERT_FALSE(cars.empty());
  engine::GameObject* bus = MapeLine1::instance->active_Bus.get();
  const auto knock = [&] {
    // Drop the bus onto the first car, then take it well away again.
    const traffic::Car& c = TrafficSystem::instance->sim()->cars().front();
    bus->transform().setPosition({c.position.x + c.direction.y * 2.0f, 1.2f, c.position.y - c.direction.x * 2.0f});
    rt_.runFor(0.3);
    bus->transform().setPosition({-117, 1.0f, -150});
    rt_.runFor(2.5);
  };
  knock();
  EXPECT_EQ(TrafficSystem::instance->knocks(), 1);
  knock();
  EXPECT_EQ(TrafficSystem::instance->knocks(), 2);
  const auto& ui = KV_GameController::instance->Game_Elements;
  EXPECT_FALSE(ui.levelFailedText->activeInHierarchy()) << "knocking cars never fails a level";
  EXPECT_FALSE(ui.LevelFailed->activeInHierarchy());
  engine::GameObject* warning = TrafficSystem::instance->knockWarning.get();
  ASSERT_NE(warning, nullptr);
  EXPECT_FALSE(warning->activeInHierarchy()) << "the warning goes after a moment";
  bus->transform().setPosition({cars.front().position.x, 1.2f, cars.front().position.y});
  rt_.runFor(0.3);
  EXPECT_TRUE(warning->activeInHierarchy());
  EXPECT_EQ(TrafficSystem::instance->knockText->text, "Knocked a car! Car knocks: 3");
}

// Stuck behind a car and pushing on, the player touches it again and again: that is the
// one knock, not one every second and a half.
TEST_F(TownTraffic, PushingOnAgainstTheSameCarIsOneKnock) {
  playWithTraffic(2, false);
  rt_.runFor(2);
  ASSERT_FALSE(TrafficSystem::instance->sim()->cars().empty());
  engine::GameObject* bus = MapeLine1::instance->active_Bus.get();
  const int id = TrafficSystem::instance->sim()->cars().front().id;
  for (int push = 0; push < 8; ++push) {
    const traffic::Car* c = TrafficSystem::instance->sim()->car(id);
    ASSERT_NE(c, nullptr);
    bus->transform().setPosition({c->position.x + c->direction.y * 2.0f, 1.2f, c->position.y - c->direction.x * 2.0f});
    rt_.runFor(0.3);
    bus->transform().setPosition({-117, 1.0f, -150});
    rt_.runFor(0.4);
  }
  EXPECT_EQ(TrafficSystem::instance->knocks(), 1) << "eight touches of one car in five seconds";
}

TEST_F(TownTraffic, ANearMissWithSomeoneOnFootIsCountedAndShownButNeverFails) {
  playWithTraffic(2, false);
  rt_.runFor(2);
  const PedestrianSystem* people = PedestrianSystem::instance.get();
  ASSERT_TRUE(people && people->sim() && !people->sim()->people().empty());
  engine::GameObject* bus = MapeLine1::instance->active_Bus.get();
  // Drop the bus onto someone on their own, away from the cars: they are pushed clear of it.
  const traffic::Pedestrian* someone = nullptr;
  for (const traffic::Pedestrian& p : people->sim()->people()) {
    bool alone = true;
    for (const traffic::Pedestrian& q : people->sim()->people())
      alone = alone && (q.id == p.id || glm::length(q.position - p.position) > 9);
    for (const traffic::Car& c : TrafficSystem::instance->sim()->cars())
      alone = alone && glm::length(c.position - p.position) > 14;
    if (alone && !someone) someone = &p;
  }
  ASSERT_NE(someone, nullptr);
  const int id = someone->id;
  bus->transform().setPosition({someone->position.x, 1.2f, someone->position.y});
  rt_.runFor(0.3);
  EXPECT_EQ(people->nearMisses(), 1);
  ASSERT_NE(people->sim()->person(id), nullptr);
  EXPECT_GT(vehiclesShown().front().outside(people->sim()->person(id)->position), 0.2f);
  engine::GameObject* warning = TrafficSystem::instance->knockWarning.get();
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->activeInHierarchy());
  EXPECT_EQ(TrafficSystem::instance->knockText->text, "Watch out! Someone had to jump clear. Near misses: 1");
  EXPECT_EQ(TrafficSystem::instance->knocks(), 0) << "a near miss is no car knock";
  const auto& ui = KV_GameController::instance->Game_Elements;
  EXPECT_FALSE(ui.LevelFailed->activeInHierarchy()) << "a near miss never fails a level";
}

struct TrafficQualityCase {
  const char* name;
  int quality;
  int cars;
  int people;
};
void PrintTo(const TrafficQualityCase& c, std::ostream* os) { *os << c.name; }

class TrafficDensity : public TownTraffic, public ::testing::WithParamInterface<TrafficQualityCase> {};

TEST_P(TrafficDensity, FollowsTheQualityLevel) {
  engine::render::QualitySettings::setQualityLevel(GetParam().quality);
  playWithTraffic(2, false);
  rt_.runFor(8);
  const int cars = static_cast<int>(TrafficSystem::instance->sim()->cars().size());
  EXPECT_LE(cars, GetParam().cars);
  EXPECT_GE(cars, GetParam().cars * 8 / 10);
  const int people = static_cast<int>(PedestrianSystem::instance->sim()->people().size());
  EXPECT_LE(people, GetParam().people);
  EXPECT_GE(people, GetParam().people * 8 / 10);
}

const TrafficQualityCase kQualities[] = {{"Low", 1, 0, 0}, {"Medium", 3, 24, 36}, {"High", 4, 40, 60}};
INSTANTIATE_TEST_SUITE_P(E2e, TrafficDensity, ::testing::ValuesIn(kQualities), engine::test::CaseName{});

}  // namespace
