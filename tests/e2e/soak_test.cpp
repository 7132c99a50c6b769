// The one-hour soak through the real executable: the autopilot plays the levels round for an
// hour of game time, and the heap at the end is within 5 % of the heap in the first ten
// minutes. Under AddressSanitizer a leak at exit fails the run as well.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Soak, AnHourOfLevelsRoundAndRoundKeepsTheHeapAndLeaksNothing) {
  // A folder of this process's own: another checkout's suite may be soaking at the same time.
  const fs::path dir = fs::temp_directory_path() / ("kerbside-soak-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path log = dir / "stderr.txt";
  const std::string command = std::string(KERBSIDE_EXE) + " --headless --autopilot --soak --max-seconds 3600" +
                              " --scenes-dir " + KERBSIDE_SCENES + " --save-dir " + (dir / "save").string() + " 2>" +
                              log.string();
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
  const int status = pclose(pipe);
  std::stringstream errors;
  errors << std::ifstream(log).rdbuf();
  const std::string tail = errors.str().substr(errors.str().size() > 20000 ? errors.str().size() - 20000 : 0);
  const std::string shown = out + "\n--- end of stderr ---\n" + tail;

  ASSERT_TRUE(WIFEXITED(status)) << shown;
  EXPECT_EQ(WEXITSTATUS(status), 0) << shown;

  // Round and round: level 10 led back through the main menu to level 1, more than once.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(soak: (\d+) levels completed in (\d+) rounds from the main)")))
      << shown;
  EXPECT_GT(std::stoi(m[1]), 20) << shown;
  EXPECT_GE(std::stoi(m[2]), 3) << shown;
  EXPECT_NE(out.find("level 1 completed in "), out.rfind("level 1 completed in ")) << shown;

  const std::regex memoryLine(R"(soak: heap peak ([\d.]+) MB in the first 600 s of game time, )"
                              R"(([\d.]+) MB in the last 600 s, growth (-?[\d.]+) % \(limit 5 %\))");
  ASSERT_TRUE(std::regex_search(out, m, memoryLine)) << shown;
  EXPECT_GT(std::stod(m[1]), 1.0) << "a whole level loaded holds more than a megabyte: " << m[0];
  EXPECT_GT(std::stod(m[2]), 1.0) << m[0];
  EXPECT_LE(std::stod(m[3]), 5.0) << m[0];
  fs::remove_all(dir);
}

}  // namespace
