#include "app/memory_watch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

using kerbside::MemoryWatch;

constexpr std::size_t kMB = 1024 * 1024;

struct HeapCase {
  const char* name;
  double runSeconds;
  std::function<std::size_t(double)> heapAt;  // bytes in use at a game time
  double window;
  double growth;
  bool tooMuch;
};
void PrintTo(const HeapCase& c, std::ostream* os) { *os << c.name; }

class MemoryWatchCase : public ::testing::TestWithParam<HeapCase> {};

// Frames of 1/60 s for the whole run, the heap read only when a sample is due, as the soak does.
TEST_P(MemoryWatchCase, ComparesThePeaksOfTheFirstAndTheLastWindow) {
  const HeapCase& c = GetParam();
  MemoryWatch watch(c.runSeconds);
  int samples = 0;
  for (int frame = 0; frame * (1.0 / 60) < c.runSeconds; ++frame) {
    const double t = frame * (1.0 / 60);
    if (!watch.due(t)) continue;
    watch.record(t, c.heapAt(t));
    ++samples;
  }
  EXPECT_NEAR(samples, c.runSeconds, 1) << "one sample per game second";
  const auto r = watch.report();
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->windowSeconds, c.window, 1);
  EXPECT_NEAR(r->growthPercent, c.growth, 0.05);
  EXPECT_EQ(r->tooMuch(), c.tooMuch);
}

const HeapCase kRuns[] = {
    HeapCase{"AFlatHourHolds", 3600, [](double) { return 40 * kMB; }, 600, 0, false},
    // A leak of 1 kB per game second ends the hour about 3 MB up.
    HeapCase{"ASlowLeakIsCaught", 3600, [](double t) { return 40 * kMB + std::size_t(t) * 1024; }, 600, 7.22, true},
    // Level loads swing the heap; only the highest point of each window counts.
    HeapCase{"SwingsWithTheSamePeakHold", 3600, [](double t) { return (int(t) % 120 < 60 ? 30 : 42) * kMB; }, 600, 0,
             false},
    HeapCase{"APeakBetweenTheWindowsDoesNotCount", 3600,
             [](double t) { return (t > 1500 && t < 2000 ? 90 : 40) * kMB; }, 600, 0, false},
    HeapCase{"FivePercentIsStillWithinTheLimit", 3600, [](double t) { return t < 3000 ? 100 * kMB : 105 * kMB; }, 600,
             5, false},
    HeapCase{"ALowerHeapAtTheEndIsFine", 3600, [](double t) { return (t < 600 ? 50 : 40) * kMB; }, 600, -20, false},
    // A short run compares its two halves.
    HeapCase{"AShortRunComparesItsHalves", 120, [](double t) { return (t < 60 ? 10 : 12) * kMB; }, 60, 20, true}};

std::string runName(const ::testing::TestParamInfo<HeapCase>& run) { return run.param.name; }

INSTANTIATE_TEST_SUITE_P(Runs, MemoryWatchCase, ::testing::ValuesIn(kRuns), runName);

TEST(MemoryWatch, NoSampleNoReport) { EXPECT_FALSE(MemoryWatch(60).report()); }

// The number the soak is built on: a block held shows in it and goes when freed.
TEST(MemoryWatch, HeapBytesInUseFollowsABlockHeldAndFreed) {
  constexpr std::size_t kBlock = 16 * kMB;
  const std::size_t before = kerbside::heapBytesInUse();
  auto block = std::make_unique<char[]>(kBlock);
  std::memset(block.get(), 1, kBlock);
  asm volatile("" : : "r"(block.get()) : "memory");  // the block must really be there
  const std::size_t held = kerbside::heapBytesInUse();
  block.reset();
  const std::size_t after = kerbside::heapBytesInUse();
  EXPECT_GE(held, before + kBlock);
  EXPECT_LT(after, held - kBlock / 2);
}

}  // namespace
