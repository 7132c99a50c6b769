#pragma once
// The gameplay scene in process: the real scene file and save store, one level loaded with
// the chosen vehicle, the keyboard fed as a window would feed it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/registration.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_preparer.h"
#include "engine/storage/save_store.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/level/GameManager.h"
#include "game/level/KV_GameController.h"
#include "game/navigation/MapeLine1.h"
#include "game/progress/KV_SaveData.h"

class GameplayTest : public ::testing::Test {
 public:  // public, so helpers and tables of cases can drive a test from outside it
  void SetUp() override {
    kerbside::registerAllComponents();
    dir_ = std::filesystem::temp_directory_path() /
           ("kerbside-gameplay-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    engine::installSaveStore(dir_.string());
    rt_.setScenePreparer(engine::scene::sceneFilePreparer(KERBSIDE_SCENES));
    engine::PhysicsWorld::install(rt_);
    rt_.addSubsystem(&input_);
    rt_.createObject("GameManager")->addComponent<GameManager>();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  /// Loads level `number` with vehicle `vehicle` and lets it settle on its wheels.
  engine::GameObject& play(int number, int vehicle = 0) {
    KV_SaveData::Instance().CurrentLevel = number - 1;
    KV_SaveData::Instance().finalPlayer(vehicle);
    GameManager::instance->LevelNo = number - 1;
    EXPECT_TRUE(rt_.loadSceneNow("KV_Gameplay"));
    run(1.0);
    engine::GameObject* bus = MapeLine1::instance ? MapeLine1::instance->active_Bus.get() : nullptr;
    EXPECT_NE(bus, nullptr) << "the route line found no vehicle";
    return *bus;
  }
  void run(double seconds) { rt_.runFor(seconds); }
  // For helpers and tables of cases that drive a test from outside it.
  void runFor(double seconds) { run(seconds); }
  engine::Runtime& runtime() { return rt_; }
  bool failedTextShown() const { return shown(ui().levelFailedText); }
  static void place(engine::GameObject& bus, engine::Vec3 at, float yaw) {
    bus.transform().setPosition(at);
    bus.transform().setEulerAngles({0, yaw, 0});
  }
  static bool shown(const engine::Ref<engine::GameObject>& o) { return o.get() && o.get()->activeInHierarchy(); }
  const Game_Dialogues& ui() const { return KV_GameController::instance->Game_Elements; }

  std::filesystem::path dir_;
  engine::input::Input input_;  // outlives the runtime that reads it
  engine::Runtime rt_;
};
