// The executable's start-up end to end, in process: save store, registries, scene files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_app.h"
#include "engine/storage/save_store.h"

namespace {

namespace fs = std::filesystem;
// Calls runGame with hand-built options and judges it by its return code, its captured stderr and
// the files it leaves behind. The fixture gives each test its own save directory, and headless()
// points a run at that directory and at the good scenes. Tests then open the store or log
// themselves, so they check what reached the disk. The scene check bypasses headless() and sets
// just the options it needs.
const fs::path kFixtures = KERBSIDE_APP_FIXTURES;

class RunGame : public ::testing::Test {
 protected:
  void SetUp() override {
    saveDir_ = fs::temp_directory_path() /
               ("kerbside-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Without shuffling gtest's seed is 0, so a rerun gets the same path and must first clear what
    // an aborted run left. Nothing creates the directory here; that is left to the run.
    fs::remove_all(saveDir_);
  }
  void TearDown() override { fs::remove_all(saveDir_); }

  kerbside::Options headless(std::string scene) const {
    kerbside::Options o;
    o.headless = true;
    o.scene = std::move(scene);
    o.maxSeconds = 0.5;
    o.saveDir = saveDir_.string();
    o.scenesDir = (kFixtures / "good").string();
    return o;
  }

  fs::path saveDir_;
};

TEST_F(RunGame, HeadlessSceneRunsItsHooksAgainstTheSaveDirectory) {
  // The decal manager's first start writes its first-run keys: proof that the scene file
  // was read, its components built and started, and the save store under --save-dir used.
  EXPECT_EQ(kerbside::runGame(headless("Probe")), 0);
  // The directory started out empty, so these values can only come from the run above.
  auto store = engine::openSaveStore(saveDir_.string());
  EXPECT_EQ(store->getInt("FirstTime"), 1);
  EXPECT_EQ(store->getInt("Decal"), 10);
}

TEST_F(RunGame, SceneMayBeGivenAsAFilePath) {
  EXPECT_EQ(kerbside::runGame(headless((kFixtures / "good" / "Probe.json").string())), 0);
  EXPECT_TRUE(fs::exists(saveDir_ / engine::kSaveFileName));
}

TEST_F(RunGame, UnknownSceneFailsWithoutRunning) {
  ::testing::internal::CaptureStderr();
  const int code = kerbside::runGame(headless("NoSuchScene"));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(code, 0);
  EXPECT_NE(err.find("NoSuchScene"), std::string::npos) << err;
}

TEST_F(RunGame, TheRunsLogFileIsInTheSaveDirAndHoldsWhatWentToStderr) {
  kerbside::Options o = headless("NoSuchScene");
  o.verbose = true;
  ::testing::internal::CaptureStderr();
  EXPECT_NE(kerbside::runGame(o), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::ifstream in(saveDir_ / "kerbside.log");
  // Braces stop this from parsing as a function declaration. If the log is missing the string is
  // empty, and the searches below fail.
  const std::string logged{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_NE(logged.find("NoSuchScene"), std::string::npos) << logged;
  EXPECT_NE(logged.find("debug: folders: save " + saveDir_.string()), std::string::npos) << logged;
  EXPECT_NE(err.find("debug: folders:"), std::string::npos) << "--verbose shows the debug lines on stderr too";
}

TEST_F(RunGame, SceneCheckNamesTheFileAndObjectOfEveryFault) {
  kerbside::Options o;
  o.validateScenes = true;
  o.scenesDir = (kFixtures / "faulty").string();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(kerbside::runGame(o), 1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Faulty.json"), std::string::npos) << err;
  EXPECT_NE(err.find("Menu/Ghost"), std::string::npos) << err;
  EXPECT_NE(err.find("NoSuchComponent"), std::string::npos) << err;

  // Only the folder changes, so a 0 here ties the earlier 1 to the faulty scenes.
  o.scenesDir = (kFixtures / "good").string();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(kerbside::runGame(o), 0);
  ::testing::internal::GetCapturedStdout();
}

}  // namespace
