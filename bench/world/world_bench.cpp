// The gameplay scene as the game runs it headless: a load (scene file parse, build of the
// town and every level's objects, navigation mesh bake) and one frame of play (the bus
// driving under the autopilot, the route query, walkers, HUD layout).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/registration.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_preparer.h"
#include "engine/storage/memory_kv_store.h"
#include "game/level/GameManager.h"
#include "game/progress/KV_SaveData.h"
#include "game/world/Autopilot.h"

namespace {

struct Game {
  std::unique_ptr<engine::Runtime> rt;
  Autopilot* bot = nullptr;

  explicit Game(int level) {
    kerbside::registerAllComponents();
    engine::KvStore::install(std::make_unique<engine::MemoryKvStore>());
    rt = std::make_unique<engine::Runtime>();
    rt->setScenePreparer(engine::scene::sceneFilePreparer(KERBSIDE_SCENES));
    engine::PhysicsWorld::install(*rt);
    rt->createObject("GameManager")->addComponent<GameManager>();
    engine::GameObject* driver = rt->createObject("Autopilot");
    rt->keepAcrossLoads(driver);
    bot = driver->addComponent<Autopilot>();
    bot->quitWhenDone = false;
    KV_SaveData::Instance().CurrentLevel = level - 1;
    GameManager::instance->LevelNo = level - 1;
  }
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
