#pragma once
// The kerbside executable run as a process: headless, the scenes of the source tree, stdout
// captured (stderr too when asked), and the rows of a save file as text for comparisons.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/replay_session.h"

namespace kerbside::test {

struct Outcome {
  int exitCode = -1;
  std::string out;
};

/// Runs `kerbside [--headless] --scenes-dir ... args`; stderr goes to `errTo` (a shell
/// target: a file, /dev/null, or "&1" to capture it with stdout).
inline Outcome kerbside(const std::string& args, const std::string& errTo = "/dev/null", bool headless = true) {
  // A window's GL driver and fontconfig keep allocations to the end of the process, which
  // LeakSanitizer (in the sanitizer build) would report as the game's; headless runs are
  // still checked for leaks.
  const std::string command = std::string(headless ? "" : "ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0 ") +
                              KERBSIDE_EXE + (headless ? " --headless" : "") + " --scenes-dir " + KERBSIDE_SCENES +
                              " " + args + " 2>" + errTo;
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) run.out += buffer.data();
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
/// The same with the log captured along with stdout when `withLog`.
inline Outcome kerbside(const std::string& args, bool withLog) {
  return kerbside(args, std::string(withLog ? "&1" : "/dev/null"));
}

/// The whole of a file as it is on disk ("" when there is none).
inline std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Every row of every table of the SQLite file, one line each, tables and rows in order.
inline std::string tableRows(const std::filesystem::path& file) { return kerbside::saveRows(file.string()); }

/// A fixture with a fresh folder of the test's own under the temporary folder.
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = std::filesystem::temp_directory_path() /
            ("kerbside-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(base_);
    std::filesystem::create_directories(base_);
  }
  void TearDown() override { std::filesystem::remove_all(base_); }
  std::string at(const char* name) const { return (base_ / name).string(); }
  std::filesystem::path base_;
};

}  // namespace kerbside::test
