// The gameplay scene as the game runs it headless: a load (scene file parse, build of the
// town and every level's objects, navigation mesh bake) and one frame of play (the bus
// driving under the autopilot, the route query, walkers, HUD layout).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

#include "bench/world/gameplay_fixture.h"
#include "engine/core/log.h"
#include "engine/render/quality_settings.h"
#include "game/traffic/PedestrianSystem.h"
#include "game/traffic/TrafficSystem.h"

namespace {

struct Game : bench::GameplayFixture {
  explicit Game(int level) : GameplayFixture(level, KERBSIDE_SCENES) {}
};

void BM_LoadGameplayScene(benchmark::State& state) {
  engine::log::setEcho(false);
  for (auto _ : state) {
    state.PauseTiming();
    Game game(2);
    state.ResumeTiming();
    game.rt->loadSceneNow("KV_Gameplay");
    game.rt->frame(1.0 / 60);  // the first frame starts the level and bakes the mesh
    state.PauseTiming();
    game.rt.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GameplayFrame(benchmark::State& state) {
  engine::log::setEcho(false);
  Game game(2);
  game.rt->loadSceneNow("KV_Gameplay");
  game.rt->runFor(3.0);  // on its way to the pickup
  for (auto _ : state) game.rt->frame(1.0 / 60);
  state.counters["game_s"] = game.rt->time().time();
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// What the town's traffic and people add to the headless frame: the same level 2 drive
// with neither (quality Low), with the most the menus offer (High: 40 cars, 60 people),
// and at High with the people left out, each timed over the same stretch of the drive, in
// one process so all see the same machine.
double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct TownCount {
  int cars = 0, people = 0;
};
double meanFrameMs(int quality, bool people, TownCount* count) {
  engine::render::QualitySettings::setQualityLevel(quality);
  Game game(2);
  game.rt->loadSceneNow("KV_Gameplay");
  game.rt->frame(1.0 / 60);
  if (!people && PedestrianSystem::instance) PedestrianSystem::instance->setEnabled(false);
  game.rt->runFor(4.0);  // the town filled, the bus on its way
  constexpr int kFrames = 900;
  // The main thread's own time: on a machine shared with other work the wall clock counts
  // whatever else ran meanwhile.
  const double start = threadMs();
  for (int i = 0; i < kFrames; ++i) game.rt->frame(1.0 / 60);
  const double ms = threadMs() - start;
  count->cars = TrafficSystem::instance && TrafficSystem::instance->sim()
                    ? static_cast<int>(TrafficSystem::instance->sim()->cars().size())
                    : 0;
  count->people = people && PedestrianSystem::instance && PedestrianSystem::instance->sim()
                      ? static_cast<int>(PedestrianSystem::instance->sim()->people().size())
                      : 0;
  game.rt.reset();
  engine::render::QualitySettings::setQualityLevel(engine::render::QualitySettings::kDefaultLevel);
  return ms / kFrames;
}

void BM_TrafficCost(benchmark::State& state) {
  engine::log::setEcho(false);
  double without = 0, with = 0, carsOnly = 0;
  TownCount none, full, cars;
  for (auto _ : state) {
    // Each the better of two, in turns, so a slow spell of the machine weighs on none alone.
    without = with = carsOnly = 1e9;
    for (int round = 0; round < 2; ++round) {
      without = std::min(without, meanFrameMs(1, true, &none));
      with = std::min(with, meanFrameMs(4, true, &full));
      carsOnly = std::min(carsOnly, meanFrameMs(4, false, &cars));
    }
  }
  state.counters["frame_without_ms"] = without;
  state.counters["frame_with_ms"] = with;
  state.counters["added_ms"] = with - without;
  state.counters["people_added_ms"] = with - carsOnly;
  state.counters["cars"] = full.cars;
  state.counters["people"] = full.people;
}
BENCHMARK(BM_TrafficCost)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
