// Every write is committed when it returns: a game killed at any moment keeps everything it
// had written, and the file it leaves opens cleanly with no log line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/save_store.h"
#include "engine/storage/sqlite_kv_store.h"
#include "temp_dir.h"
#include "tests/support/killed_child.h"

namespace {
using storage_test::TempDir;

constexpr int kWrites = 300;

// In a child process: opens the save file, writes kWrites values of each type (with
// with or without checkpoints), then dies by `signal` without closing anything.
void writeThenDie(const std::string& dir, int signal, int checkpointPages) {
  engine::log::setEcho(false);
  auto opened = engine::SqliteKvStore::open(dir + "/kerbside.db", {.checkpointPages = checkpointPages});
  if (!opened.store) _exit(3);
  for (int i = 0; i < kWrites; ++i) {
    opened.store->setInt("i" + std::to_string(i), i);
    opened.store->setFloat("f" + std::to_string(i), static_cast<float>(i) / 4);
    opened.store->setString("s" + std::to_string(i), std::string(i % 50, 'x'));
  }
  opened.store->setInt("coins", 350);
  opened.store->deleteKey("i0");
  raise(signal);
  _exit(4);  // not reached
}

struct Death {
  const char* name;
  int signal;
  int checkpointPages;  // 8: checkpoints run all along; 100000: everything is still in the log
};
void PrintTo(const Death& d, std::ostream* os) { *os << d.name; }

class KilledGame : public ::testing::TestWithParam<Death> {};

TEST_P(KilledGame, KeepsEveryWriteThatReturned) {
  TempDir dir;
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) writeThenDie(dir.path(), GetParam().signal, GetParam().checkpointPages);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), GetParam().signal);

  engine::log::clear();
  auto store = engine::openSaveStore(dir.path());
  EXPECT_TRUE(engine::log::lines().empty());
  ASSERT_NE(dynamic_cast<engine::SqliteKvStore*>(store.get()), nullptr);
  int lost = 0;
  for (int i = 1; i < kWrites; ++i) {
    if (store->getInt("i" + std::to_string(i), -1) != i) ++lost;
    if (store->getFloat("f" + std::to_string(i), -1.0f) != static_cast<float>(i) / 4) ++lost;
    if (store->getString("s" + std::to_string(i), "-") != std::string(i % 50, 'x')) ++lost;
  }
  EXPECT_EQ(lost, 0);
  EXPECT_FALSE(store->hasKey("i0"));
  EXPECT_EQ(store->getInt("coins"), 350);
}

const Death kDeaths[] = {
    {"KillWhileCheckpointing", SIGKILL, 8},
    {"KillBeforeAnyCheckpoint", SIGKILL, 100000},
    {"AbortWhileCheckpointing", SIGABRT, 8},
};
INSTANTIATE_TEST_SUITE_P(Signals, KilledGame, ::testing::ValuesIn(kDeaths),
                         [](const ::testing::TestParamInfo<Death>& d) { return std::string(d.param.name); });

// Killed from outside at a random moment, again and again on the same save: after every
// kill the file opens without repair, every write the game saw return is there, and
// nothing else is (at most the one write in flight when the kill came).
constexpr int kKills = 200;

std::string roundKey(int round, int i) { return "r" + std::to_string(round) + "_" + std::to_string(i); }

// In a child process: writes round keys one after another until it is killed.
[[noreturn]] void writeUntilKilled(const std::string& dir, int round, kill_test::ChildReport& report) {
  engine::log::setEcho(false);
  auto opened = engine::SqliteKvStore::open(dir + "/kerbside.db", {.checkpointPages = 8});
  if (!opened.store) _exit(3);
  report.ready();
  for (int32_t i = 0;; ++i) {
    opened.store->setInt(roundKey(round, i), i);
    report.stepReturned();
  }
}

int64_t rowCount(const std::string& file) {
  sqlite3* db = nullptr;
  int64_t rows = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM kv", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      rows = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

TEST(KilledAtRandom, EveryReturnedWriteSurvivesTwoHundredKills) {
  TempDir dir;
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<int> delayMicros(0, 6000);
  std::vector<int> confirmed;  // per round: how many writes returned before the kill
  int64_t inFlight = 0;        // writes that may have landed unreported, one per round at most
  for (int round = 0; round < kKills; ++round) {
    // Every other kill counts its delay from the first returned write, so that at least half
    // of them land among the writes on a machine too loaded to write within the delay.
    const auto from = round % 2 ? kill_test::DelayFrom::FirstWrite : kill_test::DelayFrom::Ready;
    const auto returned = kill_test::killAfter(
        std::chrono::microseconds(delayMicros(rng)),
        [&](kill_test::ChildReport& report) { writeUntilKilled(dir.path(), round, report); }, from);
    ASSERT_TRUE(returned) << "round " << round;
    confirmed.push_back(*returned);
    ++inFlight;

    engine::log::clear();
    auto store = engine::openSaveStore(dir.path());
    ASSERT_TRUE(engine::log::lines().empty()) << "round " << round << ": " << engine::log::lines().front().text;
    ASSERT_NE(dynamic_cast<engine::SqliteKvStore*>(store.get()), nullptr) << "round " << round;
    for (int i = 0; i < *returned; ++i) ASSERT_EQ(store->getInt(roundKey(round, i), -1), i) << round << "/" << i;
    EXPECT_FALSE(store->hasKey(roundKey(round, *returned + 1))) << "round " << round;
  }
  // Earlier rounds are untouched by later ones, and nothing else was written.
  auto store = engine::openSaveStore(dir.path());
  int64_t expected = 0;
  for (int round = 0; round < kKills; round += 17)
    for (int i = 0; i < confirmed[static_cast<size_t>(round)]; ++i)
      ASSERT_EQ(store->getInt(roundKey(round, i), -1), i) << round << "/" << i;
  int roundsWithWrites = 0;
  for (int n : confirmed) {
    expected += n;
    roundsWithWrites += n > 0;
  }
  // The kills must land among the writes, or the test would only kill processes opening.
  EXPECT_GE(roundsWithWrites, kKills / 4) << expected << " writes in all";
  const int64_t rows = rowCount(dir.path() + "/kerbside.db");
  EXPECT_GE(rows, expected);
  EXPECT_LE(rows, expected + inFlight);
}

}  // namespace
