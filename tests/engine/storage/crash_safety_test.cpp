// Every write is committed when it returns: a game killed at any moment keeps everything it
// had written, and the file it leaves opens cleanly with no log line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/core/log.h"
#include "engine/storage/save_store.h"
#include "engine/storage/sqlite_kv_store.h"
#include "temp_dir.h"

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

}  // namespace
