// The whole game under the autopilot on a save folder with no room: a 64 KiB disk, and a
// disk that fills up during level 3 and gets its space back later. Every level still pays
// and unlocks; what the disk refused reaches the file once it has room.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "engine/storage/save_store.h"
#include "tests/support/save_file_peek.h"
#include "tests/support/small_disk.h"

namespace {
namespace fs = std::filesystem;
using save_peek::sqlOne;

constexpr int kRewards[] = {100, 150, 200, 250, 300, 350, 400, 450, 500, 600};
constexpr int kAllTenRewards = [] {
  int sum = 0;
  for (int r : kRewards) sum += r;
  return sum;
}();

// Runs the whole game from the splash; `onLine` sees each line of its output (log included)
// as it comes.
std::string playWholeGame(const fs::path& dir, const std::function<void(const std::string&)>& onLine) {
  const std::string command = std::string(KERBSIDE_EXE) + " --headless --autopilot --scenes-dir " + KERBSIDE_SCENES +
                              " --save-dir " + dir.string() + " 2>&1";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) {
    out += buffer.data();
    onLine(buffer.data());
  }
  const int status = pclose(pipe);
  out += "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "\n";
  return out;
}

// Every level completed, each paying its reward on top of the one before.
void expectTenLevelsPaidInTurn(const std::string& out) {
  EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
  const std::regex summary(R"(level (\d+) completed in [0-9.]+ s game time, coins (-?\d+) -> (-?\d+))");
  int next = 1, balance = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), summary); it != std::sregex_iterator(); ++it) {
    const int level = std::stoi((*it)[1]), before = std::stoi((*it)[2]), after = std::stoi((*it)[3]);
    ASSERT_EQ(level, next) << out;
    EXPECT_EQ(before, balance) << "level " << level;
    EXPECT_EQ(after - before, kRewards[level - 1]) << "level " << level;
    balance = after;
    ++next;
  }
  EXPECT_EQ(next, 11) << out;
  EXPECT_EQ(balance, kAllTenRewards);
}

class SmallSaveDisk : public ::testing::Test {
 protected:
  void mountDisk(size_t bytes) {
    dir_ = fs::temp_directory_path() / ("kerbside-full-disk-" + std::to_string(::getpid()));
    if (std::string why = small_disk::mountTmpfs(dir_, bytes); !why.empty()) GTEST_SKIP() << why;
  }
  void TearDown() override {
    small_disk::unmount(dir_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path db() const { return dir_ / engine::kSaveFileName; }
  fs::path dir_;
};

TEST_F(SmallSaveDisk, A64KiBFolderStillPlaysAllTenLevelsAndKeepsASoundFile) {
  mountDisk(64 * 1024);
  const std::string out = playWholeGame(dir_, [](const std::string&) {});
  expectTenLevelsPaidInTurn(out);
  EXPECT_EQ(out.find("stuck"), std::string::npos) << out;
  EXPECT_NE(out.find("space is freed"), std::string::npos) << "the disk never refused a write\n" << out;

  // Space is freed (the disk grows) and the game starts again: the file opens sound, with
  // what it could take.
  ASSERT_EQ(mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT, "size=4194304"), 0);
  EXPECT_EQ(sqlOne(db().string(), "PRAGMA integrity_check"), "ok");
  auto save = engine::openSaveStore(dir_.string());
  EXPECT_LE(save->getInt("coins"), kAllTenRewards);
  save->setInt("coins", save->getInt("coins") + 1);  // and takes writes again
  save.reset();
  EXPECT_EQ(sqlOne(db().string(), "PRAGMA integrity_check"), "ok");
}

TEST_F(SmallSaveDisk, ADiskThatFillsDuringLevel3KeepsEveryRewardOnceSpaceIsBack) {
  mountDisk(2 * 1024 * 1024);
  bool filled = false, freed = false;
  const std::string out = playWholeGame(dir_, [&](const std::string& line) {
    if (!filled && line.find("level 2 completed") != std::string::npos) filled = small_disk::fill(dir_, "filler") > 0;
    if (filled && !freed && line.find("level 6 completed") != std::string::npos) freed = fs::remove(dir_ / "filler");
  });
  ASSERT_TRUE(filled && freed) << out;
  expectTenLevelsPaidInTurn(out);
  EXPECT_NE(out.find("space is freed"), std::string::npos) << "the disk never refused a write\n" << out;
  EXPECT_NE(out.find("takes writes again"), std::string::npos) << out;

  // A new start reads every reward, the last level unlocked, from a sound file.
  EXPECT_EQ(sqlOne(db().string(), "PRAGMA integrity_check"), "ok");
  auto save = engine::openSaveStore(dir_.string());
  EXPECT_EQ(save->getInt("coins"), kAllTenRewards);
  EXPECT_EQ(save->getInt("Level"), 11);
}

}  // namespace
