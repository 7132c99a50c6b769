// The whole game from the splash under the autopilot: menus clicked through the UI's hit
// testing, every level driven, back to level selection between levels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_app.h"
#include "engine/storage/save_store.h"

namespace {

namespace fs = std::filesystem;

TEST(FullFlow, TheAutopilotPlaysAllTenLevelsThroughTheMenusAndTheSaveKeepsIt) {
  const fs::path dir = fs::temp_directory_path() / ("kerbside-full-flow-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  kerbside::Options o;
  o.headless = true;
  o.autopilot = true;
  o.saveDir = dir.string();
  o.scenesDir = KERBSIDE_SCENES;
  ::testing::internal::CaptureStdout();
  const int code = kerbside::runGame(o);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0) << out;
  for (int n = 1; n <= 10; ++n)
    EXPECT_NE(out.find("level " + std::to_string(n) + " completed in "), std::string::npos) << n << "\n" << out;

  // The rewards of the ten levels, and every level unlocked, in the file a second start reads.
  auto save = engine::openSaveStore(dir.string());
  EXPECT_EQ(save->getInt("Level"), 11);
  EXPECT_EQ(save->getInt("coins"), 100 + 150 + 200 + 250 + 300 + 350 + 400 + 450 + 500 + 600);
  fs::remove_all(dir);
}

}  // namespace
