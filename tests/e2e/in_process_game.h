#pragma once
/// The game in process for the whole-game tests: every component registered, a save
/// folder of the test's own, the real scene files, physics and the game manager.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/registration.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_preparer.h"
#include "engine/storage/save_store.h"
#include "game/level/GameManager.h"

namespace engine::test {

class InProcessGame : public ::testing::Test {
 protected:
  /// `prefix` names the save folder, with the test's name and the process id.
  explicit InProcessGame(const std::string& prefix) : prefix_(prefix) {}
  void SetUp() override {
    kerbside::registerAllComponents();
    dir_ = std::filesystem::temp_directory_path() /
           (prefix_ + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    engine::installSaveStore(dir_.string());
    rt_.setScenePreparer(engine::scene::sceneFilePreparer(KERBSIDE_SCENES));
    engine::PhysicsWorld::install(rt_);
    rt_.createObject("GameManager")->addComponent<GameManager>();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string prefix_;
  std::filesystem::path dir_;
  engine::Runtime rt_;
};

}  // namespace engine::test
