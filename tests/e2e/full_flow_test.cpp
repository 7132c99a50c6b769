// The whole game from the splash under the autopilot: menus clicked through the UI's hit
// testing, every level driven, back to level selection between levels.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>

#include "app/game_app.h"
#include "engine/storage/save_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kAllTenRewards = 100 + 150 + 200 + 250 + 300 + 350 + 400 + 450 + 500 + 600;

struct GameRun {
  int code;
  std::string out, err;
};

GameRun playWholeGame(const fs::path& dir) {
  kerbside::Options o;
  o.headless = true;
  o.autopilot = true;
  o.saveDir = dir.string();
  o.scenesDir = KERBSIDE_SCENES;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = kerbside::runGame(o);
  std::string out = ::testing::internal::GetCapturedStdout();
  return {code, std::move(out), ::testing::internal::GetCapturedStderr()};
}

void expectAllTenLevelsCompleted(const GameRun& run) {
  EXPECT_EQ(run.code, 0) << run.out << "\nSTDERR:\n" << run.err;
  for (int n = 1; n <= 10; ++n)
    EXPECT_NE(run.out.find("level " + std::to_string(n) + " completed in "), std::string::npos) << n << "\n" << run.out;
}

fs::path freshSaveFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("kerbside-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  return dir;
}

TEST(FullFlow, TheAutopilotPlaysAllTenLevelsThroughTheMenusAndTheSaveKeepsIt) {
  const fs::path dir = freshSaveFolder("full-flow");
  expectAllTenLevelsCompleted(playWholeGame(dir));

  // The rewards of the ten levels, and every level unlocked, in the file a second start reads.
  auto save = engine::openSaveStore(dir.string());
  EXPECT_EQ(save->getInt("Level"), 11);
  EXPECT_EQ(save->getInt("coins"), kAllTenRewards);
  fs::remove_all(dir);
}

// A save edited by hand or by another tool: settings and choices out of their ranges, no
// level unlocked, and a balance that is not a number. The game says what it cannot read and
// plays on.
TEST(FullFlow, ASaveOfOddValuesStillPlaysAllTenLevels) {
  const fs::path dir = freshSaveFolder("odd-save");
  {
    auto save = engine::openSaveStore(dir.string());
    save->setInt("selectedPlayer", 99);
    save->setInt("gems", std::numeric_limits<int32_t>::min());
    save->setInt("playMode", 77);
    save->setInt("cntrol", 9);
    save->setFloat("audio", -3);
    save->setString("QualityLevel", "Ultra");
    save->setString("sound", "loud");
    save->setInt("FirstTime", 1);
    save->setInt("Decal", 9999);
    save->setInt("playerColor0", 999);
    save->setInt("playerTyres0", -4);
    save->setInt("playerSpoilers0", 77);
    save->setInt("coins", 0);
    save->setInt("Level", -5);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / engine::kSaveFileName).c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "UPDATE kv SET value = 'lots' WHERE key = 'coins'", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  const GameRun run = playWholeGame(dir);
  expectAllTenLevelsCompleted(run);
  for (const char* line : {"save: \"coins\" is an int but holds text; reading 0 instead",
                           "save: \"Level\" is -5, below the first level; level 1 stays open"})
    EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;

  auto save = engine::openSaveStore(dir.string());
  EXPECT_EQ(save->getInt("Level"), 11);
  EXPECT_EQ(save->getInt("coins"), kAllTenRewards);
  fs::remove_all(dir);
}

}  // namespace
