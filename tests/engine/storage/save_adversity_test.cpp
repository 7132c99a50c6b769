// The save under adversity: a disk that fills up, files that may be read but not written,
// and things that are not a save file standing where it should be. Real small disks and
// read-only mounts come from a tmpfs in a mount namespace of the test's own.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "engine/core/log.h"
#include "engine/storage/memory_kv_store.h"
#include "engine/storage/save_notice.h"
#include "engine/storage/save_store.h"
#include "engine/storage/sqlite_kv_store.h"
#include "temp_dir.h"
#include "tests/support/save_file_peek.h"
#include "tests/support/small_disk.h"

namespace {
namespace fs = std::filesystem;
using save_peek::sqlOne;
using storage_test::readFile;
using storage_test::TempDir;
using storage_test::writeFile;

void drainNotes() {
  while (engine::takeSaveNote()) {
  }
}

// ---- a disk that fills up ---------------------------------------------------------------

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    disk_ = fs::path(dir_.path()) / "disk";
    if (std::string why = small_disk::mountTmpfs(disk_, 256 * 1024); !why.empty()) GTEST_SKIP() << why;
    path_ = (disk_ / engine::kSaveFileName).string();
    drainNotes();
    engine::log::clear();
  }
  void TearDown() override { small_disk::unmount(disk_); }
  std::unique_ptr<engine::SqliteKvStore> open(std::chrono::milliseconds retry = std::chrono::milliseconds(30000)) {
    engine::SqliteKvStore::Options options;
    options.retryPeriod = retry;
    auto opened = engine::SqliteKvStore::open(path_, options);
    EXPECT_TRUE(opened.store) << opened.check.message;
    return std::move(opened.store);
  }
  static std::string big(int i) { return std::string(3000, static_cast<char>('a' + i % 26)); }
  TempDir dir_;
  fs::path disk_;
  std::string path_;
};

TEST_F(FullDisk, KeepsEveryWriteInMemoryAndWritesThemTogetherWhenSpaceIsBack) {
  auto store = open();
  store->setInt("coins", 100);
  small_disk::fill(disk_, "filler");
  for (int i = 0; i < 40; ++i) store->setString("item" + std::to_string(i), big(i));
  store->setInt("coins", 250);
  store->deleteKey("item3");

  // The game reads what it wrote, as if the disk had taken it; the file keeps what it had.
  ASSERT_GT(store->pendingWrites(), 0u) << "the disk never filled";
  EXPECT_EQ(store->getInt("coins"), 250);
  EXPECT_EQ(store->getString("item39"), big(39));
  EXPECT_FALSE(store->hasKey("item3"));
  EXPECT_EQ(sqlOne(path_, "SELECT value FROM kv WHERE key = 'coins'"), "100");
  // One line and one note for the player, however many writes failed.
  int lines = 0;
  for (const auto& l : engine::log::lines()) lines += l.text.find("space is freed") != std::string::npos;
  EXPECT_EQ(lines, 1);
  const auto note = engine::takeSaveNote();
  ASSERT_TRUE(note);
  EXPECT_EQ(*note, "save.disk_full");
  EXPECT_FALSE(engine::takeSaveNote()) << "the player is told once";

  // Space is back: the next write takes everything with it.
  fs::remove(disk_ / "filler");
  store->setInt("gems", 3);
  EXPECT_EQ(store->pendingWrites(), 0u);
  EXPECT_TRUE(engine::log::contains("takes writes again"));
  store.reset();

  auto again = open();
  EXPECT_EQ(again->getInt("coins"), 250);
  EXPECT_EQ(again->getInt("gems"), 3);
  EXPECT_EQ(again->getString("item0"), big(0));
  EXPECT_EQ(again->getString("item39"), big(39));
  EXPECT_FALSE(again->hasKey("item3"));
  again.reset();
  EXPECT_EQ(sqlOne(path_, "PRAGMA integrity_check"), "ok");
}

TEST_F(FullDisk, WritesThatWaitAreTriedAgainWithoutAnotherWrite) {
  auto store = open(std::chrono::milliseconds(50));
  small_disk::fill(disk_, "filler");
  for (int i = 0; i < 40; ++i) store->setString("item" + std::to_string(i), big(i));
  ASSERT_GT(store->pendingWrites(), 0u);
  fs::remove(disk_ / "filler");
  for (int tries = 0; tries < 200 && store->pendingWrites() > 0; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(store->pendingWrites(), 0u);
  EXPECT_EQ(sqlOne(path_, "SELECT count(*) FROM kv"), "40");
}

TEST_F(FullDisk, APurchaseWaitingInMemoryReachesTheFileWhole) {
  auto store = open();
  store->setInt("coins", 500);
  small_disk::fill(disk_, "filler");
  for (int i = 0; i < 40; ++i) store->setString("item" + std::to_string(i), big(i));
  {
    engine::KvStore::Transaction purchase(*store);
    store->setInt("coins", 400);
    store->setString("UnlockedPlayer1", "Purchased");
  }
  EXPECT_EQ(store->getInt("coins"), 400);
  fs::remove(disk_ / "filler");
  store.reset();  // the last try as the game closes
  EXPECT_EQ(sqlOne(path_, "SELECT value FROM kv WHERE key = 'coins'"), "400");
  EXPECT_EQ(sqlOne(path_, "SELECT value FROM kv WHERE key = 'UnlockedPlayer1'"), "Purchased");
}

// ---- transactions -----------------------------------------------------------------------

TEST(SaveTransaction, ItsWritesReachTheFileTogetherAndAreReadAtOnce) {
  TempDir dir;
  auto store = engine::openSaveStore(dir.path());
  const std::string file = dir.file(engine::kSaveFileName);
  store->setInt("coins", 300);
  {
    engine::KvStore::Transaction purchase(*store);
    store->setInt("coins", 200);
    {
      engine::KvStore::Transaction inner(*store);
      store->setInt("colorPurchased13", 2);
    }
    EXPECT_EQ(store->getInt("coins"), 200);
    EXPECT_EQ(store->getInt("colorPurchased13"), 2);
    // Another reader of the file sees nothing of it yet, not even after the inner one ended.
    EXPECT_EQ(sqlOne(file, "SELECT value FROM kv WHERE key = 'coins'"), "300");
    EXPECT_EQ(sqlOne(file, "SELECT count(*) FROM kv WHERE key = 'colorPurchased13'"), "0");
  }
  EXPECT_EQ(sqlOne(file, "SELECT value FROM kv WHERE key = 'coins'"), "200");
  EXPECT_EQ(sqlOne(file, "SELECT value FROM kv WHERE key = 'colorPurchased13'"), "2");
}

// ---- what stands where the save should be -----------------------------------------------

enum class Outcome { ReadOnly, InMemory };

struct SavePath {
  const char* name;
  // Makes the save folder's kerbside.db what the case says; `outside` is a folder beside it.
  std::function<std::string(const fs::path& save, const fs::path& outside)> make;  // empty, or why it cannot
  Outcome outcome;
  const char* line;
};
void PrintTo(const SavePath& c, std::ostream* os) { *os << c.name; }

void goodSave(const fs::path& save) {
  auto store = engine::openSaveStore(save.string());
  store->setInt("coins", 350);
}

const SavePath kSavePaths[] = {
    {"WriteProtectedFile",
     [](const fs::path& save, const fs::path&) {
       goodSave(save);
       fs::permissions(save / "kerbside.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       return std::string();
     },
     Outcome::ReadOnly, "is read only"},
    {"ReadOnlyMount",
     [](const fs::path& save, const fs::path&) {
       if (std::string why = small_disk::mountTmpfs(save, 1 << 20); !why.empty()) return why;
       goodSave(save);
       return small_disk::remountReadOnly(save);
     },
     Outcome::ReadOnly, "is read only"},
    {"SymlinkToAnEmptyFile",
     [](const fs::path& save, const fs::path& outside) {
       writeFile((outside / "empty").string(), "");
       fs::create_symlink(outside / "empty", save / "kerbside.db");
       return std::string();
     },
     Outcome::InMemory, "symbolic link"},
    {"SymlinkToAMissingFile",
     [](const fs::path& save, const fs::path& outside) {
       fs::create_symlink(outside / "missing.db", save / "kerbside.db");
       return std::string();
     },
     Outcome::InMemory, "symbolic link"},
    {"SymlinkToATextFile",
     [](const fs::path& save, const fs::path& outside) {
       writeFile((outside / "notes.txt").string(), "coins=350\n");
       fs::create_symlink(outside / "notes.txt", save / "kerbside.db");
       return std::string();
     },
     Outcome::InMemory, "symbolic link"},
    {"SymlinkedLog",
     [](const fs::path& save, const fs::path& outside) {
       goodSave(save);
       fs::create_symlink(outside / "log", save / "kerbside.db-wal");
       return std::string();
     },
     Outcome::InMemory, "symbolic link"},
    {"NamedPipe",
     [](const fs::path& save, const fs::path&) {
       return mkfifo((save / "kerbside.db").c_str(), 0666) == 0 ? std::string() : std::string("mkfifo failed");
     },
     Outcome::InMemory, "named pipe"},
    {"Folder",
     [](const fs::path& save, const fs::path&) {
       fs::create_directory(save / "kerbside.db");
       return std::string();
     },
     Outcome::InMemory, "a folder"},
    {"Device",
     [](const fs::path& save, const fs::path&) {
       return mknod((save / "kerbside.db").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0
                  ? std::string()
                  : std::string("mknod needs root");
     },
     Outcome::InMemory, "a device"},
};

// Every entry under `root`, with its kind, its link target or its bytes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    const fs::file_status st = it->symlink_status();
    std::string& entry = out[it->path().string()];
    if (fs::is_symlink(st))
      entry = "link " + fs::read_symlink(it->path()).string();
    else if (fs::is_regular_file(st))
      entry = "file " + readFile(it->path().string());
    else
      entry = "kind " + std::to_string(static_cast<int>(st.type()));
  }
  return out;
}

class SavePathCase : public ::testing::TestWithParam<SavePath> {};

TEST_P(SavePathCase, StartsAtOnceAndChangesNothingOutsideTheSaveFolder) {
  const SavePath& c = GetParam();
  TempDir dir;
  const fs::path save = fs::path(dir.path()) / "save", outside = fs::path(dir.path()) / "outside";
  fs::create_directories(save);
  fs::create_directories(outside);
  if (std::string why = c.make(save, outside); !why.empty()) GTEST_SKIP() << why;
  std::error_code ec;  // the plain user may go into the folders (a read-only mount says no, and need not)
  for (const fs::path& p : {fs::path(dir.path()), save, outside}) fs::permissions(p, fs::perms::all, ec);
  const auto outsideBefore = snapshot(outside);
  const auto saveBefore = snapshot(save);

  // Root passes every permission check: the game runs as a plain user, in a child.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    engine::log::clear();
    engine::log::setEcho(false);
    const auto start = std::chrono::steady_clock::now();
    auto store = engine::openSaveStore(save.string());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%s: opened in %.1f ms\n", c.name, ms);
    const auto lines = engine::log::lines();
    if (lines.size() != 1) _exit(11);
    std::fprintf(stderr, "%s: %s\n", c.name, lines[0].text.c_str());
    if (lines[0].text.find(c.line) == std::string::npos) _exit(12);
    auto* file = dynamic_cast<engine::SqliteKvStore*>(store.get());
    if (c.outcome == Outcome::ReadOnly && (!file || !file->readOnly() || store->getInt("coins") != 350)) _exit(13);
    if (c.outcome == Outcome::InMemory && !dynamic_cast<engine::MemoryKvStore*>(store.get())) _exit(14);
    store->setInt("coins", 9);  // the session plays on, in memory
    if (store->getInt("coins") != 9) _exit(15);
    store.reset();
    _exit(ms < 1000 ? 0 : 16);
  }
  // A start that blocks (a pipe opened for reading waits for a writer) is a failure, not a hang.
  int status = 0;
  for (int waited = 0; waited < 100 && waitpid(child, &status, WNOHANG) == 0; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the start blocked";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's lines above";
  EXPECT_EQ(snapshot(outside), outsideBefore) << "something outside the save folder changed";
  // The file (or what stands in its place) is left exactly as it was.
  const auto saveAfter = snapshot(save);
  const std::string db = (save / "kerbside.db").string();
  ASSERT_TRUE(saveAfter.count(db) || !saveBefore.count(db));
  if (saveBefore.count(db)) {
    EXPECT_EQ(saveAfter.at(db), saveBefore.at(db));
  }
  for (const auto& [entry, what] : saveAfter)
    EXPECT_EQ(entry.find(".broken-"), std::string::npos) << entry << " was moved aside";
  small_disk::unmount(save);
}

INSTANTIATE_TEST_SUITE_P(Saves, SavePathCase, ::testing::ValuesIn(kSavePaths),
                         [](const ::testing::TestParamInfo<SavePath>& p) { return std::string(p.param.name); });

}  // namespace
