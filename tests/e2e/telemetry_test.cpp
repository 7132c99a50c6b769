// Telemetry of a whole level: a row per fixed step with the vehicle's state, and the
// level's events in the rows where they happened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_process.h"

namespace {

namespace fs = std::filesystem;

// Splits a row at its commas. getline yields no field after a final comma, so the empty last one
// is added by hand: "a,b," gives "a", "b" and "". A row whose events column is empty thus still
// counts 12 fields. An empty row gives none.
std::vector<std::string> fields(const std::string& row) {
  std::vector<std::string> out;
  std::stringstream in(row);
  for (std::string f; std::getline(in, f, ',');) out.push_back(f);
  if (!row.empty() && row.back() == ',') out.emplace_back();
  return out;
}

TEST(Telemetry, ARowPerFixedStepWithTheVehicleAndTheLevelsEvents) {
  const fs::path dir = fs::temp_directory_path() / ("kerbside-telemetry-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path csv = dir / "level1.csv";
  const auto run = kerbside::test::kerbside("--autopilot --level 1 --vehicle 0 --save-dir " + (dir / "save").string() +
                                            " --telemetry " + csv.string());
  ASSERT_EQ(run.exitCode, 0) << run.out;

  std::ifstream in(csv);
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "time,scene,level,x,y,z,heading,speed_kmh,throttle,brake,steer,events");
  int rows = 0;
  // The -1 stands for "not seen": if either event is missing, the comparisons after the loop fail.
  double lastTime = 0, topSpeed = 0, triggerAt = -1, completedAt = -1;
  for (std::string row; std::getline(in, row);) {
    const auto f = fields(row);
    ASSERT_EQ(f.size(), 12u) << row;
    const double time = std::stod(f[0]);
    // lastTime starts at 0, so the first row must read 0.02. A skipped step would show as a gap of
    // 0.04, a repeated row as 0.
    EXPECT_NEAR(time - lastTime, 0.02, 1e-6) << row;
    lastTime = time;
    EXPECT_EQ(f[1], "KV_Gameplay") << row;
    EXPECT_EQ(f[2], "1") << row;
    topSpeed = std::max(topSpeed, std::stod(f[7]));
    // Searching within the field lets other events share the row. A later match overwrites an
    // earlier one, so the last entry counts.
    if (f[11].find("trigger Level_1Volume (Level_1) entered by CityBus") != std::string::npos) triggerAt = time;
    if (f[11].find("level completed") != std::string::npos) completedAt = time;
    ++rows;
  }
  EXPECT_GT(rows, 1000) << "the level runs over 20 s of game time";
  EXPECT_GT(topSpeed, 20) << "the bus drives the street";
  EXPECT_GT(triggerAt, 10);
  EXPECT_GT(completedAt, triggerAt) << "the stop's scene plays, then the level completes";
  fs::remove_all(dir);
}

TEST(Telemetry, AFileThatCannotBeWrittenIsOneLineAndExitTwo) {
  const fs::path dir = fs::temp_directory_path() / ("kerbside-telemetry-bad-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The folder no/such is never created, so the CSV cannot be opened, while dir itself exists to
  // take err.txt.
  const auto run = kerbside::test::kerbside(
      "--level 1 --save-dir " + (dir / "save").string() + " --telemetry " + (dir / "no/such/folder.csv").string(),
      (dir / "err.txt").string());
  EXPECT_EQ(run.exitCode, 2);
  std::ifstream err(dir / "err.txt");
  std::stringstream text;
  text << err.rdbuf();
  const std::string said = text.str();
  EXPECT_NE(said.find("kerbside: telemetry: cannot write "), std::string::npos) << said;
  // Exactly one newline means the message ends its line and nothing else follows it.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  // The test never creates the save folder, so finding it would mean the run had set up its saves
  // before giving up.
  EXPECT_FALSE(fs::exists(dir / "save"));
  fs::remove_all(dir);
}

}  // namespace
