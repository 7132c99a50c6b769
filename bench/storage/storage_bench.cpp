// Latency of one save-file write and one read, as the game does them during a frame: each
// call is timed on its own, so the figures are the distribution a frame sees (p50, p99, max),
// not an average. Writes run long enough for the log to be checkpointed many times, on the
// checkpoint thread; "over_2ms" counts writes that would have held a frame that long.
//
// The file lives on the disk of the working directory (not /tmp, which may be in memory);
// KERBSIDE_BENCH_DIR picks another folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/sqlite_kv_store.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A folder for one run's save file, removed afterwards.
class BenchDir {
 public:
  BenchDir() {
    const char* base = std::getenv("KERBSIDE_BENCH_DIR");
    std::string pattern = (fs::path(base && *base ? base : ".") / "kerbside-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

constexpr int32_t kKeys = 200;

// About as many keys as the game's key table, so the table stays the size it has in play.
std::vector<std::string> gameSizedKeys() {
  std::vector<std::string> keys;
  for (int32_t i = 0; i < kKeys; ++i) keys.push_back("UnlockedPlayer" + std::to_string(i) + "playerStats");
  return keys;
}

// Sorts the samples (nanoseconds) and reports p50, p99 and max in microseconds.
void reportLatency(benchmark::State& state, std::vector<double>& ns) {
  if (ns.empty()) return;
  std::sort(ns.begin(), ns.end());
  auto at = [&](double q) {
    return ns[std::min(ns.size() - 1, static_cast<size_t>(q * static_cast<double>(ns.size())))];
  };
  state.counters["p50_us"] = at(0.50) / 1000;
  state.counters["p99_us"] = at(0.99) / 1000;
  state.counters["max_us"] = ns.back() / 1000;
  state.counters["over_2ms"] = static_cast<double>(ns.end() - std::upper_bound(ns.begin(), ns.end(), 2'000'000.0));
}

std::unique_ptr<engine::SqliteKvStore> openIn(benchmark::State& state, const BenchDir& dir) {
  if (dir.path().empty()) {
    state.SkipWithError("cannot make a folder for the save file");
    return nullptr;
  }
  auto opened = engine::SqliteKvStore::open(dir.path() + "/kerbside.db");
  if (!opened.store) state.SkipWithError(("cannot open the save file: " + opened.check.message).c_str());
  return std::move(opened.store);
}

template <class Write>
void timeWrites(benchmark::State& state, Write write) {
  BenchDir dir;
  auto store = openIn(state, dir);
  if (!store) return;
  const auto keys = gameSizedKeys();
  std::vector<double> ns;
  ns.reserve(static_cast<size_t>(state.max_iterations));
  int32_t i = 0;
  for (auto _ : state) {
    const std::string& key = keys[static_cast<size_t>(i) % keys.size()];
    const auto start = Clock::now();
    write(*store, key, i);
    ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    ++i;
  }
  state.counters["checkpoints"] = store->checkpointsCompleted();
  reportLatency(state, ns);
}

void BM_SaveWriteInt(benchmark::State& state) {
  timeWrites(state, [](engine::KvStore& s, const std::string& key, int32_t i) { s.setInt(key, i); });
}

void BM_SaveWriteString(benchmark::State& state) {
  // Each round over the keys flips every value: SQLite skips a write that changes nothing.
  timeWrites(state, [](engine::KvStore& s, const std::string& key, int32_t i) {
    s.setString(key, (i / kKeys) % 2 ? "Purchased" : "Locked");
  });
}

void BM_SaveReadInt(benchmark::State& state) {
  BenchDir dir;
  auto store = openIn(state, dir);
  if (!store) return;
  const auto keys = gameSizedKeys();
  for (size_t k = 0; k < keys.size(); ++k) store->setInt(keys[k], static_cast<int32_t>(k));
  std::vector<double> ns;
  ns.reserve(static_cast<size_t>(state.max_iterations));
  size_t i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(store->getInt(keys[i++ % keys.size()], -1));
    ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
  }
  reportLatency(state, ns);
}

// The control: 25 us of plain computation timed the same way. On a loaded machine the
// scheduler alone holds some of these for milliseconds; a write's max and over_2ms only
// mean something next to this one's.
void BM_MachineBaseline(benchmark::State& state) {
  std::vector<double> ns;
  ns.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::microseconds(25)) benchmark::ClobberMemory();
    ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
  }
  reportLatency(state, ns);
}

// Writes back to back, far faster than the game ever writes: 20,000 of them add a page each
// to the log, which wakes the checkpoint thread every 1,000 pages.
BENCHMARK(BM_SaveWriteInt)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveWriteString)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveReadInt)->Iterations(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MachineBaseline)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
