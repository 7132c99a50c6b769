// Whole-game runs of the kerbside executable: the autopilot drives a level of the real
// gameplay scene to its end, and the save file shows the reward and the unlock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/save_store.h"
#include "tests/e2e/game_process.h"
#include "tests/support/runtime_fixture.h"

namespace {

namespace fs = std::filesystem;

using kerbside::test::kerbside;
using kerbside::test::Outcome;

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("kerbside-e2e-" + std::string(info->test_suite_name()) + "-" + info->name() +
                                        "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_string() const { return dir_.string(); }
  /// Seeds the save as a player who has come this far.
  void seed(int coins, int levelReached) {
    auto store = engine::openSaveStore(dir_string());
    store->setInt("coins", coins);
    store->setInt("Level", levelReached);
  }
  int saved(const char* key, int fallback) { return engine::openSaveStore(dir_string())->getInt(key, fallback); }
  fs::path dir_;
};

struct LevelCase {
  const char* name;
  int level;
  int vehicle;
  int reward;
};
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class AutopilotLevel : public GameRun, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(AutopilotLevel, CompletesPaysTheRewardAndUnlocksTheNextLevel) {
  const LevelCase& c = GetParam();
  seed(1000, c.level);
  const Outcome run = kerbside("--autopilot --level " + std::to_string(c.level) + " --vehicle " +
                               std::to_string(c.vehicle) + " --save-dir " + dir_string());
  EXPECT_EQ(run.exitCode, 0) << run.out;
  const std::string summary = "level " + std::to_string(c.level) + " completed in ";
  EXPECT_NE(run.out.find(summary), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("coins 1000 -> " + std::to_string(1000 + c.reward)), std::string::npos) << run.out;
  EXPECT_EQ(saved("coins", 0), 1000 + c.reward);
  EXPECT_EQ(saved("Level", 0), c.level + 1) << "completing the highest level reached unlocks the next";
}

// Every level with the city bus, and level 2 with each of the other vehicles; the timed
// levels (3, 5, 7, 9, 10) fail on their countdown if the bot is too slow.
const LevelCase kLevels[] = {
    {"Level1CityBus", 1, 0, 100},   {"Level2CityBus", 2, 0, 150}, {"Level3CityBus", 3, 0, 200},
    {"Level4CityBus", 4, 0, 250},   {"Level5CityBus", 5, 0, 300}, {"Level6CityBus", 6, 0, 350},
    {"Level7CityBus", 7, 0, 400},   {"Level8CityBus", 8, 0, 450}, {"Level9CityBus", 9, 0, 500},
    {"Level10CityBus", 10, 0, 600}, {"Level2Minibus", 2, 1, 150}, {"Level2Coach", 2, 2, 150},
    {"Level2Taxi", 2, 3, 150},
};
INSTANTIATE_TEST_SUITE_P(E2e, AutopilotLevel, ::testing::ValuesIn(kLevels), engine::test::CaseName{});

TEST_F(GameRun, OutOfGameTimeExitsWithThreeAndSaysSo) {
  const Outcome run = kerbside("--autopilot --level 2 --vehicle 0 --max-seconds 5 --save-dir " + dir_string());
  EXPECT_EQ(run.exitCode, 3) << run.out;
  EXPECT_NE(run.out.find("level 2 not finished in 5.0 s game time"), std::string::npos) << run.out;
  EXPECT_EQ(saved("coins", 0), 0) << "nothing is paid for an unfinished level";
}

TEST_F(GameRun, EveryScenePassesTheCheck) {
  const Outcome run = kerbside("--validate-scenes");
  EXPECT_EQ(run.exitCode, 0) << run.out;
}

// Five minutes of the whole game through the menus, the networks answering at once: the
// interstitials the log reports come no sooner than a minute in and 90 s apart.
TEST_F(GameRun, InterstitialsKeepToTheCapThroughAWholeSession) {
  const fs::path config = dir_ / "ads.json";
  std::ofstream(config) << R"({"primary": {"loadLatency": 0}, "secondary": {"loadLatency": 0}})";
  const Outcome run = kerbside(
      "--autopilot --max-seconds 300 --ads-config " + config.string() + " --save-dir " + dir_string() + "/save", true);
  std::vector<double> shown;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.rfind(" at ");
    if (line.rfind("advert shown: ", 0) == 0 && line.find(" interstitial ") != std::string::npos &&
        at != std::string::npos)
      shown.push_back(std::stod(line.substr(at + 4)));
  }
  ASSERT_FALSE(shown.empty()) << "no interstitial in five minutes: nothing was checked\n" << run.out;
  EXPECT_GE(shown.front(), 60.0);
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_GE(shown[i] - shown[i - 1], 89.9) << "interstitials " << i << " and " << i + 1;
}

}  // namespace
