#pragma once
/// The gameplay scene as a level start leaves it, headless, for the benchmarks: a runtime
/// reading scene files from a folder, physics, the game manager and the autopilot on the
/// given level (1 to 10), with an in-memory save.
#include <filesystem>
#include <memory>

#include "app/registration.h"
#include "bots/Autopilot.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_preparer.h"
#include "engine/storage/memory_kv_store.h"
#include "game/level/GameManager.h"
#include "game/progress/KV_SaveData.h"

namespace bench {

struct GameplayFixture {
  std::unique_ptr<engine::Runtime> rt;
  Autopilot* bot = nullptr;

  GameplayFixture(int level, const std::filesystem::path& scenes) {
    kerbside::registerAllComponents();
    engine::KvStore::install(std::make_unique<engine::MemoryKvStore>());
    rt = std::make_unique<engine::Runtime>();
    rt->setScenePreparer(engine::scene::sceneFilePreparer(scenes));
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

}  // namespace bench
