// One seed, one game: the whole game under the autopilot, run eight times side by side
// while busy threads keep every core loaded, prints the same bytes and leaves the same
// save rows each time. The advert networks' answers and the scene loads are what a busy
// machine used to move from one frame to another.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/save_store.h"
#include "tests/e2e/game_process.h"

namespace {

namespace fs = std::filesystem;

// Spins a thread on every core until it goes out of scope.
class BusyCores {
 public:
  BusyCores() {
    const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i)
      spinners_.emplace_back([this] {
        volatile unsigned long long x = 0;
        while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
      });
  }
  ~BusyCores() {
    stop_ = true;
    for (auto& t : spinners_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> spinners_;
};

struct GameResult {
  kerbside::test::Outcome outcome;
  std::string rows;
};

TEST(SameSeed, EightWholeGamesSideBySideOnABusyMachineGiveTheSameOutputAndSave) {
  constexpr int kRuns = 8;
  const fs::path base = fs::temp_directory_path() / ("kerbside-same-seed-" + std::to_string(::getpid()));
  fs::remove_all(base);
  std::vector<GameResult> runs(kRuns);
  {
    BusyCores busy;
    std::vector<std::thread> games;
    for (int i = 0; i < kRuns; ++i)
      games.emplace_back([&, i] {
        const fs::path dir = base / std::to_string(i);
        runs[i].outcome = kerbside::test::kerbside("--autopilot --seed 11 --save-dir " + dir.string());
        runs[i].rows = kerbside::test::tableRows(dir / engine::kSaveFileName);
      });
    for (auto& g : games) g.join();
  }
  ASSERT_EQ(runs[0].outcome.exitCode, 0) << runs[0].outcome.out;
  ASSERT_NE(runs[0].outcome.out.find("level 10 completed in "), std::string::npos) << runs[0].outcome.out;
  ASSERT_NE(runs[0].rows.find("table kv\n"), std::string::npos) << runs[0].rows;
  for (int i = 1; i < kRuns; ++i) {
    EXPECT_EQ(runs[i].outcome.exitCode, 0) << "run " << i;
    EXPECT_EQ(runs[i].outcome.out, runs[0].outcome.out) << "run " << i;
    EXPECT_EQ(runs[i].rows, runs[0].rows) << "run " << i;
  }
  fs::remove_all(base);
}

}  // namespace
