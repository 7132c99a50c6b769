// The gameplay scene as the game runs it headless: a load (scene file parse, build of the
// town and every level's objects, navigation mesh bake) and one frame of play (the bus
// driving under the autopilot, the route query, walkers, HUD layout).
#include <benchmark/benchmark.h>

#include "bench/world/gameplay_fixture.h"
#include "engine/core/log.h"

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

}  // namespace

BENCHMARK_MAIN();
