// Physics step costs in a town-sized scene (one ground box, 500 buildings as static
// boxes on a 400 m x 320 m grid, 100 trigger volumes along the roads):
//  - TownBodies: one physics step with 200 bodies (50 cars, 150 props), settled (asleep,
//    as parked cars and props mostly are) or awake (all kicked every second).
//  - DrivingStep: a whole frame of one 0.02 s step with one vehicle driving down a road
//    (its controller, the wheel rays, the events); budget 0.1 ms.
// Run: build-<name>/bench/physics/kerbside_physics_bench (a RelWithDebInfo or Release build).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "tests/engine/vehicle/vehicle_scene.h"

namespace {

using namespace engine;

constexpr double kStep = GameTime::kFixedStep;
constexpr int kBlocks = 25;     // buildings per side of the grid: 25 x 20 = 500
constexpr float kSpacing = 16;  // m from block to block; roads run between them
constexpr float kRoad = 8;      // the first road's x (and z), halfway between blocks

struct Town {
  std::unique_ptr<Runtime> rt = std::make_unique<Runtime>();
  std::unique_ptr<PhysicsWorld> world;
  std::vector<RigidBody*> bodies;

  Town() {
    log::setEcho(false);
    Assets::clearAll();
    world = std::make_unique<PhysicsWorld>(*rt);
    rt->beginStaging();
    test::addGround(*rt, 1000)->transform().setLocalPosition({200, -0.5f, 200});
    for (int i = 0; i < kBlocks; ++i)
      for (int j = 0; j < 20; ++j) {
        GameObject* b = rt->createObject("Building");
        b->transform().setLocalPosition({i * kSpacing, 4, j * kSpacing});
        b->addComponent<BoxCollider>()->size = {10, 8, 10};
      }
    for (int i = 0; i < 100; ++i)
      test::addVolume(*rt, "Stop", {kRoad + (i % 10) * kSpacing * 2, 1, kRoad + (i / 10) * kSpacing * 2}, {3, 3, 3});
  }
  ~Town() {
    world.reset();
    rt.reset();
    Assets::clearAll();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt->frame(kStep);
  }
};

void TownBodies(benchmark::State& state) {
  const bool awake = state.range(0) != 0;
  Town town;
  for (int i = 0; i < 200; ++i) {
    const bool car = i < 50;
    // Along the roads, clear of the buildings and of each other.
    const Vec3 at{kRoad + (i % 20) * kSpacing, car ? 0.8f : 0.5f, kRoad + 3 + (i / 20) * kSpacing * 2};
    GameObject* o = test::addCrate(*town.rt, car ? "Car" : "Prop", at, car ? Vec3{1.8f, 1.5f, 4} : Vec3{1, 1, 1},
                                   car ? 1200.0f : 20.0f);
    town.bodies.push_back(o->getComponent<RigidBody>());
  }
  town.rt->endStaging();
  town.frames(250);  // settle
  int n = 0;
  for (auto _ : state) {
    if (awake && n++ % 50 == 0)
      for (RigidBody* b : town.bodies) b->setVelocity({0, 2, 1});
    town.world->physicsStep(*town.rt, kStep);
  }
  state.counters["bodies"] = static_cast<double>(town.world->bodyCount());
}
BENCHMARK(TownBodies)->Arg(0)->Arg(1)->ArgName("awake")->Unit(benchmark::kMicrosecond);

void DrivingStep(benchmark::State& state) {
  Town town;
  VehicleController* car = test::addCar(*town.rt, {kRoad, 1, kRoad});
  town.rt->endStaging();
  car->setExternalInput(VehicleInput{.throttle = 1});
  town.frames(100);
  Transform& t = car->transform();
  for (auto _ : state) {
    // Back to the start of the road before the end of the town (a teleport keeps speed).
    if (t.position().z > 380) t.setLocalPosition({kRoad, t.position().y, kRoad});
    town.rt->frame(kStep);
  }
  if (car->wheelsOnGround() != 4) state.SkipWithError("the car left the road");
  state.counters["kmh"] = car->speedKmh();
}
BENCHMARK(DrivingStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
