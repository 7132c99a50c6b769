// Every level with every vehicle under the autopilot, through the kerbside executable:
// each finishes, none takes more than 1.5 times the quickest vehicle's game time for that
// level, and every countdown leaves at least a quarter over the slowest. The table of
// game times goes to the test's output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace level_times {

namespace fs = std::filesystem;

constexpr int kLevelCount = 10;
constexpr int kVehicleCount = 4;
const char* const kVehicleNames[kVehicleCount] = {"city bus", "minibus", "coach", "taxi"};

/// The game time of one autopilot run, or a negative number when it did not complete.
double autopilotSeconds(int level, int vehicle, const fs::path& save) {
  fs::remove_all(save);
  fs::create_directories(save);
  const std::string command = std::string(KERBSIDE_EXE) + " --headless --scenes-dir " + KERBSIDE_SCENES +
                              " --autopilot --level " + std::to_string(level) + " --vehicle " +
                              std::to_string(vehicle) + " --save-dir " + save.string() + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::string out;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
  const int status = pclose(pipe);
  const std::string done = "level " + std::to_string(level) + " completed in ";
  const size_t at = out.find(done);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos) return -1;
  return std::stod(out.substr(at + done.size()));
}

/// Each level's countdown in seconds (0 for an untimed level), from the gameplay scene.
std::vector<int> countdowns() {
  std::ifstream in(std::string(KERBSIDE_SCENES) + "/KV_Gameplay.json");
  const nlohmann::json scene = nlohmann::json::parse(in);
  for (const auto& o : scene["objects"])
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c["type"] == "KV_GameController") {
        std::vector<int> out;
        for (const auto& l : c["fields"]["levels"])
          out.push_back(l["isTimeBased"].get<bool>() ? l["Minutes"].get<int>() * 60 + l["Seconds"].get<int>() : 0);
        return out;
      }
  return {};
}

TEST(LevelTimes, EveryVehicleFinishesEveryLevelInFairTime) {
  const fs::path save = fs::temp_directory_path() / ("kerbside-level-times-" + std::to_string(::getpid()));
  const std::vector<int> clock = countdowns();
  ASSERT_EQ(clock.size(), static_cast<size_t>(kLevelCount));
  std::ostringstream table;
  table << "level";
  for (const char* name : kVehicleNames) table << " | " << name;
  table << " | countdown\n";
  for (int level = 1; level <= kLevelCount; ++level) {
    std::array<double, kVehicleCount> took{};
    for (int v = 0; v < kVehicleCount; ++v) took[v] = autopilotSeconds(level, v, save);
    table << level;
    for (double t : took) table << " | " << t;
    table << " | " << clock[level - 1] << "\n";
    const double fastest = *std::min_element(took.begin(), took.end());
    const double slowest = *std::max_element(took.begin(), took.end());
    for (int v = 0; v < kVehicleCount; ++v) {
      EXPECT_GT(took[v], 0) << "level " << level << " with the " << kVehicleNames[v] << " did not complete";
      EXPECT_LE(took[v], 1.5 * fastest) << "level " << level << ": the " << kVehicleNames[v] << " took " << took[v]
                                        << " s where the quickest took " << fastest << " s";
    }
    if (clock[level - 1] > 0) {
      EXPECT_GE(clock[level - 1], 1.25 * slowest)
          << "level " << level << "'s countdown leaves too little over " << slowest << " s";
    }
  }
  fs::remove_all(save);
  std::cout << table.str();
}

}  // namespace level_times
