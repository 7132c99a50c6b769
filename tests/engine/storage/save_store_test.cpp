// Finding and opening the player's save file: where it lives, and what happens to a file
// the game cannot use (moved aside and kept, one log line, the game starts on defaults).
#include "engine/storage/save_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/core/log.h"
#include "engine/storage/memory_kv_store.h"
#include "engine/storage/save_schema.h"
#include "engine/storage/sqlite_kv_store.h"
#include "temp_dir.h"

namespace {
namespace fs = std::filesystem;
using engine::KvStore;
using storage_test::readFile;
using storage_test::TempDir;
using storage_test::writeFile;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SaveDirectory, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* name;
    const char* xdg;  // XDG_DATA_HOME, or null when unset
    const char* expected;
  };
  const Case cases[] = {
      {"absolute XDG_DATA_HOME", "/data/me", "/data/me/kerbside"},
      {"unset", nullptr, "/home/player/.local/share/kerbside"},
      {"empty", "", "/home/player/.local/share/kerbside"},
      {"relative, which the XDG rules ignore", "data", "/home/player/.local/share/kerbside"},
  };
  ScopedEnv home("HOME", "/home/player");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(engine::defaultSaveDirectory(), c.expected);
    EXPECT_EQ(engine::saveDirectory(std::nullopt), c.expected);
  }
}

TEST(SaveDirectory, StateAndCacheFollowTheirOwnXdgFolders) {
  struct Case {
    const char* variable;
    std::string (*folder)();
    const char* fallback;
  };
  const Case cases[] = {
      {"XDG_STATE_HOME", engine::defaultStateDirectory, "/home/player/.local/state/kerbside"},
      {"XDG_CACHE_HOME", engine::defaultCacheDirectory, "/home/player/.cache/kerbside"},
  };
  ScopedEnv home("HOME", "/home/player");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    {
      ScopedEnv xdg(c.variable, "/var/me");
      EXPECT_EQ(c.folder(), "/var/me/kerbside");
    }
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative"}) {
      ScopedEnv xdg(c.variable, ignored);
      EXPECT_EQ(c.folder(), c.fallback);
    }
  }
  ScopedEnv state("XDG_STATE_HOME", "/var/state"), cache("XDG_CACHE_HOME", "/var/cache"), data("XDG_DATA_HOME", "/d");
  const engine::GameFolders own = engine::gameFolders(std::nullopt);
  EXPECT_EQ(own.save, "/d/kerbside");
  EXPECT_EQ(own.state, "/var/state/kerbside");
  EXPECT_EQ(own.cache, "/var/cache/kerbside");
  // --save-dir keeps all three in that one folder.
  const engine::GameFolders one = engine::gameFolders(std::string("/tmp/run"));
  EXPECT_EQ(one.save, "/tmp/run");
  EXPECT_EQ(one.state, "/tmp/run");
  EXPECT_EQ(one.cache, "/tmp/run");
}

TEST(SaveDirectory, SaveDirOptionWins) {
  ScopedEnv xdg("XDG_DATA_HOME", "/data/me");
  EXPECT_EQ(engine::saveDirectory(std::string("/tmp/run 1/saves")), "/tmp/run 1/saves");
  EXPECT_EQ(engine::saveDirectory(std::string("relative/saves")), "relative/saves");
}

TEST(InstallSaveStore, OpensTheFileInTheGivenFolderAndMakesItCurrent) {
  TempDir dir;
  const std::string folder = dir.file("nested/saves");  // created on the way
  engine::log::clear();
  KvStore& store = engine::installSaveStore(folder);
  EXPECT_EQ(&store, &KvStore::current());
  ASSERT_NE(dynamic_cast<engine::SqliteKvStore*>(&store), nullptr);
  store.setInt("coins", 120);
  EXPECT_TRUE(fs::exists(folder + "/kerbside.db"));
  EXPECT_TRUE(engine::log::lines().empty());

  // A second start of the game finds the same progress.
  KvStore& again = engine::installSaveStore(folder);
  EXPECT_EQ(again.getInt("coins"), 120);
  engine::KvStore::install(std::make_unique<engine::MemoryKvStore>());
}

TEST(InstallSaveStore, UsesTheUserDataFolderWithoutSaveDir) {
  TempDir dir;
  ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
  engine::installSaveStore(std::nullopt).setString("sound", "off");
  engine::KvStore::install(std::make_unique<engine::MemoryKvStore>());
  EXPECT_TRUE(fs::exists(dir.file("kerbside/kerbside.db")));
  EXPECT_EQ(engine::openSaveStore(dir.file("kerbside"))->getString("sound"), "off");
}

// ---- files the game cannot use ----------------------------------------------------------

// A save file with progress in it, closed, for the damage cases to start from.
std::string writeGoodSave(const TempDir& dir) {
  auto store = engine::openSaveStore(dir.path());
  for (int i = 0; i < 400; ++i) store->setString("key" + std::to_string(i), std::string(100, 'x'));
  store->setInt("coins", 350);
  return dir.file("kerbside.db");
}

// Overwrites `count` bytes at `offset` of the file with a pattern no page has.
void scribble(const std::string& path, size_t offset, size_t count) {
  std::string bytes = readFile(path);
  ASSERT_GT(bytes.size(), offset + count);
  for (size_t i = 0; i < count; ++i) bytes[offset + i] = static_cast<char>(0xA5 ^ i);
  writeFile(path, bytes);
}

// Runs `sql` on the file through a plain connection, as another program would.
void runSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

struct Damage {
  const char* name;
  std::function<void(const TempDir&)> make;  // leaves kerbside.db unusable in the folder
};

const Damage kDamages[] = {
    {"RandomBytes", [](const TempDir& d) { writeFile(d.file("kerbside.db"), std::string(5000, '\x7f')); }},
    {"TextFile", [](const TempDir& d) { writeFile(d.file("kerbside.db"), "coins=350\ngems=4\n"); }},
    {"TruncatedHeader",
     [](const TempDir& d) {
       const std::string path = writeGoodSave(d);
       writeFile(path, readFile(path).substr(0, 60));
     }},
    {"TruncatedPages",
     [](const TempDir& d) {
       const std::string path = writeGoodSave(d);
       writeFile(path, readFile(path).substr(0, 4096 * 3));
     }},
    // Page 3 is the preferences' empty root; the keys fill the pages after it.
    {"ScribbledPage", [](const TempDir& d) { scribble(writeGoodSave(d), 4096 * 4 + 8, 2000); }},
    {"ScribbledHeader", [](const TempDir& d) { scribble(writeGoodSave(d), 16, 12); }},
    {"OtherProgramsDatabase",
     [](const TempDir& d) { runSql(d.file("kerbside.db"), "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)"); }},
    {"SaveTableWithOtherColumns",
     [](const TempDir& d) { runSql(d.file("kerbside.db"), "CREATE TABLE kv (name TEXT); PRAGMA user_version = 1"); }},
    // Both open, and then every write of one kind (or every write) would fail all session.
    {"SaveTableThatRefusesInts",
     [](const TempDir& d) {
       runSql(d.file("kerbside.db"),
              "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('ixt', 'float',"
              " 'string')), value) WITHOUT ROWID; PRAGMA user_version = 1");
     }},
    {"TriggerThatUndoesWrites",
     [](const TempDir& d) {
       const std::string path = writeGoodSave(d);
       runSql(path, "CREATE TRIGGER forget AFTER INSERT ON kv BEGIN DELETE FROM kv WHERE key = new.key; END");
     }},
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsKeptAsideAndTheGameStartsOnDefaults) {
  TempDir dir;
  GetParam().make(dir);
  const std::string path = dir.file("kerbside.db");
  const bool wasFile = fs::is_regular_file(path);
  const std::string before = wasFile ? readFile(path) : "";

  engine::log::clear();
  auto store = engine::openSaveStore(dir.path());

  // One line, naming the file and where it went.
  const auto lines = engine::log::lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find(path), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[0].text.find("kept as"), std::string::npos) << lines[0].text;

  // The old file is kept byte for byte under a new name beside the new save (its -wal and
  // -shm companions, when it has them, go with it).
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("kerbside.db.broken-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
      kept.push_back(entry.path());
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(lines[0].text.find(kept[0].string()), std::string::npos) << lines[0].text;
  if (wasFile) {
    EXPECT_TRUE(readFile(kept[0].string()) == before) << "the kept file differs from the damaged one";
  } else {
    EXPECT_TRUE(fs::is_directory(kept[0]));
  }

  // A working save file with defaults, which keeps what is written from now on.
  ASSERT_NE(dynamic_cast<engine::SqliteKvStore*>(store.get()), nullptr);
  EXPECT_FALSE(store->hasKey("coins"));
  EXPECT_EQ(store->getInt("coins", 250), 250);
  store->setInt("coins", 10);
  store.reset();
  engine::log::clear();
  EXPECT_EQ(engine::openSaveStore(dir.path())->getInt("coins"), 10);
  EXPECT_TRUE(engine::log::lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& d) { return std::string(d.param.name); });

TEST(DamagedSave, ItsLogGoesAsideWithIt) {
  // A log left beside a damaged file would otherwise be replayed into the new save.
  TempDir dir;
  const std::string path = dir.file("kerbside.db");
  writeFile(path, std::string(5000, '\x7f'));
  writeFile(path + "-wal", "log of the old file");
  engine::log::clear();
  auto store = engine::openSaveStore(dir.path());
  ASSERT_NE(dynamic_cast<engine::SqliteKvStore*>(store.get()), nullptr);
  int keptLogs = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("kerbside.db.broken-") && name.ends_with("-wal")) {
      ++keptLogs;
      EXPECT_EQ(readFile(entry.path().string()), "log of the old file");
    }
  }
  EXPECT_EQ(keptLogs, 1);
}

TEST(DamagedSave, TwoBreakagesInARowAreBothKept) {
  TempDir dir;
  const std::string path = dir.file("kerbside.db");
  for (const char* bytes : {"first broken file", "second broken file"}) {
    writeFile(path, bytes);
    engine::openSaveStore(dir.path()).reset();
  }
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("kerbside.db.broken-"))
      kept.push_back(readFile(entry.path().string()));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first broken file", "second broken file"}));
}

TEST(UnusableSave, ANewerGamesFileIsLeftAloneAndTheSessionRunsInMemory) {
  TempDir dir;
  const std::string path = writeGoodSave(dir);
  runSql(path, "PRAGMA user_version = 7");
  const std::string before = readFile(path);
  engine::log::clear();
  auto store = engine::openSaveStore(dir.path());
  const auto lines = engine::log::lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find("newer version"), std::string::npos) << lines[0].text;
  EXPECT_NE(dynamic_cast<engine::MemoryKvStore*>(store.get()), nullptr);
  store->setInt("coins", 1);  // goes nowhere near the file
  EXPECT_TRUE(readFile(path) == before) << "the newer game's file was changed";
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("kerbside.db.broken-")) << entry.path();
}

TEST(UnusableSave, AFolderThatCannotBeMadeRunsInMemory) {
  TempDir dir;
  writeFile(dir.file("taken"), "a file where the folder should be");
  engine::log::clear();
  auto store = engine::openSaveStore(dir.file("taken/saves"));
  ASSERT_EQ(engine::log::lines().size(), 1u);
  EXPECT_NE(engine::log::lines()[0].text.find("will not be saved"), std::string::npos);
  EXPECT_NE(dynamic_cast<engine::MemoryKvStore*>(store.get()), nullptr);
  store->setInt("coins", 5);
  EXPECT_EQ(store->getInt("coins"), 5);
  EXPECT_EQ(readFile(dir.file("taken")), "a file where the folder should be");
}

// ---- files and folders the player's account may not use ---------------------------------

struct Permission {
  const char* name;
  bool withSave;         // a save with progress is there first
  fs::perms fileMode;    // then the file gets this mode
  fs::perms folderMode;  // and its folder this one
  bool inMemory;         // the session runs without a save file
  bool readsProgress;    // the session starts from the progress that was there
  const char* line;      // the one log line says this
};
void PrintTo(const Permission& p, std::ostream* os) { *os << p.name; }

constexpr fs::perms kUserRw = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kUserRx = fs::perms::owner_read | fs::perms::owner_exec;
// A file the player may read but not write is sound: it is read, and the session's progress
// stays in memory. Only damage moves a file aside; a file nobody may read is left alone.
const Permission kPermissions[] = {
    {"FileNobodyMayRead", true, fs::perms::none, fs::perms::owner_all, true, false, "left as it is"},
    {"ReadOnlyFile", true, fs::perms::owner_read, fs::perms::owner_all, false, true, "is read only"},
    {"FolderNobodyMayWrite", false, kUserRw, kUserRx, true, false, "will not be saved"},
    {"SaveInAFolderNobodyMayWrite", true, kUserRw, kUserRx, false, true, "is read only"},
};

// Runs in a child process, as a plain user when the tests run as root (root passes every
// permission check). Returns 0 when the game did what it should, else which check failed.
int openAsPlainUser(const TempDir& dir, const Permission& c) {
  if (geteuid() == 0 && (chown(dir.path().c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
    return 10;
  const std::string path = dir.file("kerbside.db");
  const std::string before = c.withSave ? readFile(writeGoodSave(dir)) : "";
  std::error_code ec;
  if (c.withSave) fs::permissions(path, c.fileMode, ec);
  fs::permissions(dir.path(), c.folderMode, ec);
  engine::log::clear();
  engine::log::setEcho(true);
  auto store = engine::openSaveStore(dir.path());
  const auto lines = engine::log::lines();
  if (lines.size() != 1 || lines[0].text.find(c.line) == std::string::npos) return 11;
  if ((dynamic_cast<engine::MemoryKvStore*>(store.get()) != nullptr) != c.inMemory) return 12;
  if ((store->getInt("coins") == 350) != c.readsProgress) return 15;
  store->setInt("coins", 7);
  if (store->getInt("coins") != 7) return 13;
  store.reset();
  // The progress that was there is still there, byte for byte, under its name or kept aside.
  fs::permissions(dir.path(), fs::perms::owner_all, ec);
  if (!c.withSave) return 0;
  // Nothing was moved aside, and the file is byte for byte what it was.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("kerbside.db.broken-")) return 16;
  fs::permissions(path, kUserRw, ec);
  return readFile(path) == before ? 0 : 14;
}

class UnusableFolder : public ::testing::TestWithParam<Permission> {};

TEST_P(UnusableFolder, IsReportedOnOneLineAndLosesNothing) {
  TempDir dir;
  EXPECT_EXIT(std::exit(openAsPlainUser(dir, GetParam())), ::testing::ExitedWithCode(0), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Permissions, UnusableFolder, ::testing::ValuesIn(kPermissions),
                         [](const ::testing::TestParamInfo<Permission>& p) { return std::string(p.param.name); });

TEST(SaveSchema, AFreshFileGetsTheCurrentVersionAndAnEmptyFileCountsAsFresh) {
  TempDir dir;
  writeFile(dir.file("kerbside.db"), "");  // e.g. created by a game killed at once
  engine::log::clear();
  auto store = engine::openSaveStore(dir.path());
  EXPECT_TRUE(engine::log::lines().empty());
  ASSERT_NE(dynamic_cast<engine::SqliteKvStore*>(store.get()), nullptr);
  store->setInt("coins", 3);
  store.reset();
  sqlite3* db = nullptr;
  sqlite3_open(dir.file("kerbside.db").c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), engine::kSaveSchemaVersion);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

}  // namespace

namespace {

// The preferences are a table of their own in the same file: what the player sets there never
// shows up among the game's keys, and a file of the first version gains the table and keeps
// every key it had.
TEST(Preferences, LiveInTheirOwnTableOfTheSaveFileAndSurviveAStart) {
  TempDir dir;
  engine::log::clear();
  KvStore& saves = engine::installSaveStore(dir.path());
  KvStore& prefs = KvStore::prefs();
  ASSERT_NE(dynamic_cast<engine::SqliteKvStore*>(&prefs), nullptr);
  prefs.setString("camera", "high");
  saves.setInt("coins", 5);
  EXPECT_FALSE(saves.hasKey("camera"));
  EXPECT_FALSE(prefs.hasKey("coins"));

  engine::installSaveStore(dir.path());
  EXPECT_EQ(KvStore::prefs().getString("camera"), "high");
  EXPECT_EQ(KvStore::current().getInt("coins"), 5);
  EXPECT_TRUE(engine::log::lines().empty());
  KvStore::installPrefs(nullptr);
  KvStore::install(std::make_unique<engine::MemoryKvStore>());
}

TEST(Preferences, AFileOfTheFirstVersionGainsTheTableAndKeepsItsKeys) {
  TempDir dir;
  runSql(dir.file("kerbside.db"),
         // the table exactly as the first version made it
         "CREATE TABLE kv ( key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK (type IN ('int', 'float',"
         " 'string')), value) WITHOUT ROWID; INSERT INTO kv VALUES ('coins', 'int', 250); PRAGMA user_version = 1");
  engine::log::clear();
  engine::installSaveStore(dir.path());
  EXPECT_TRUE(engine::log::lines().empty());
  EXPECT_EQ(KvStore::current().getInt("coins"), 250);
  KvStore::prefs().setInt("language", 1);
  engine::installSaveStore(dir.path());
  EXPECT_EQ(KvStore::prefs().getInt("language"), 1);
  KvStore::installPrefs(nullptr);
  KvStore::install(std::make_unique<engine::MemoryKvStore>());
}

TEST(Preferences, ASessionInMemoryKeepsThemInMemory) {
  TempDir dir;
  runSql(dir.file("kerbside.db"), "PRAGMA user_version = 99");  // a newer game's file: left alone
  engine::installSaveStore(dir.path());
  EXPECT_EQ(dynamic_cast<engine::SqliteKvStore*>(&KvStore::prefs()), nullptr);
  KvStore::prefs().setString("camera", "high");
  EXPECT_EQ(KvStore::prefs().getString("camera"), "high");
  KvStore::installPrefs(nullptr);
  KvStore::install(std::make_unique<engine::MemoryKvStore>());
}

}  // namespace
