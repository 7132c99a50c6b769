// The save file itself: what lands on disk, reopening, reads that bypass any cache, values
// from edited files, the file of today's format, and the checkpoint thread.
#include "engine/storage/sqlite_kv_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/save_schema.h"
#include "engine/storage/save_store.h"
#include "temp_dir.h"

namespace {
using engine::SqliteKvStore;
using storage_test::TempDir;

std::unique_ptr<SqliteKvStore> openAt(const std::string& path, SqliteKvStore::Options options = {}) {
  auto opened = SqliteKvStore::open(path, options);
  EXPECT_NE(opened.store, nullptr) << opened.check.message;
  return std::move(opened.store);
}

// A second, plain connection: what any other program sees in the file.
struct RawDb {
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db); }
  ~RawDb() { sqlite3_close(db); }
  void exec(const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }
  std::string text(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::string out = "<no row>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      out.clear();
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const unsigned char* t = sqlite3_column_text(s, c);
        out += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
    }
    sqlite3_finalize(s);
    return out;
  }
  sqlite3* db = nullptr;
};

TEST(SqliteKvStore, OneRowPerKeyWithItsTypeInAVersionedWalFile) {
  TempDir dir;
  const std::string path = dir.file("kerbside.db");
  auto store = openAt(path);
  store->setInt("coins", 350);
  store->setFloat("audio", 0.5f);
  store->setString("sound", "off");
  store->setInt("coins", 400);  // an overwrite stays one row

  RawDb raw(path);
  EXPECT_EQ(raw.text("SELECT count(*) FROM kv"), "3");
  EXPECT_EQ(raw.text("SELECT type, typeof(value), value FROM kv WHERE key = 'coins'"), "int|integer|400");
  EXPECT_EQ(raw.text("SELECT type, typeof(value), value FROM kv WHERE key = 'audio'"), "float|real|0.5");
  EXPECT_EQ(raw.text("SELECT type, typeof(value), value FROM kv WHERE key = 'sound'"), "string|text|off");
  EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.text("PRAGMA user_version"), std::to_string(engine::kSaveSchemaVersion));
}

TEST(SqliteKvStore, ValuesSurviveReopening) {
  TempDir dir;
  const std::string path = dir.file("kerbside.db");
  {
    auto store = openAt(path);
    store->setInt("coins", -7);
    store->setFloat("audio", 0.1f);
    store->setString("UnlockedPlayer3", "Purchased");
    store->setInt("gone", 1);
    store->deleteKey("gone");
  }
  auto store = openAt(path);
  EXPECT_EQ(store->getInt("coins"), -7);
  EXPECT_EQ(store->getFloat("audio"), 0.1f);
  EXPECT_EQ(store->getString("UnlockedPlayer3"), "Purchased");
  EXPECT_FALSE(store->hasKey("gone"));
}

TEST(SqliteKvStore, EveryReadSeesWritesFromOtherConnections) {
  TempDir dir;
  const std::string path = dir.file("kerbside.db");
  auto store = openAt(path);
  store->setInt("coins", 1);
  ASSERT_EQ(store->getInt("coins"), 1);

  RawDb raw(path);
  raw.exec("UPDATE kv SET value = 99 WHERE key = 'coins'");
  raw.exec("INSERT INTO kv VALUES ('sound', 'string', 'on')");
  EXPECT_EQ(store->getInt("coins"), 99);
  EXPECT_EQ(store->getString("sound"), "on");
  raw.exec("DELETE FROM kv");
  EXPECT_FALSE(store->hasKey("coins"));
  EXPECT_EQ(store->getInt("coins", -1), -1);
}

// What a read gives for a row an editor or another program left in the file: the value when
// the read can take it, else the read's default and one line naming the key, said once.
TEST(SqliteKvStore, EditedValuesReadAsStoredOrAsTheDefaultWithOneLine) {
  struct Case {
    const char* row;       // the (type, value) left in the file
    char read;             // 'i': getInt("k", -1), 'f': getFloat("k", -1.5f), 's': getString("k", "none")
    const char* expected;  // what the read gives, as text
    bool logged;
  };
  const Case cases[] = {
      {"'int', 2147483647", 'i', "2147483647", false},
      {"'int', 2147483648", 'i', "-1", true},
      {"'int', -2147483649", 'i', "-1", true},
      {"'int', 9223372036854775807", 'i', "-1", true},
      {"'int', '12'", 'i', "-1", true},  // text in an int row
      {"'int', 1.5", 'i', "-1", true},
      {"'int', NULL", 'i', "-1", true},
      {"'int', x'0c'", 'i', "-1", true},
      {"'float', 3", 'i', "-1", false},  // a float row answers no int read, as written by the game
      {"'float', 0.25", 'f', "0.25", false},
      {"'float', 3", 'f', "3", false},  // a whole number typed into a float row
      {"'float', 9e999", 'f', "inf", false},
      {"'float', -9e999", 'f', "-inf", false},
      {"'float', NULL", 'f', "nan", false},  // how SQLite keeps a NaN the game stored
      {"'float', 1e300", 'f', "-1.5", true},
      {"'float', 'loud'", 'f', "-1.5", true},
      {"'float', x'00ff'", 'f', "-1.5", true},
      {"'int', 2", 'f', "-1.5", false},
      {"'string', 'on'", 's', "on", false},
      {"'string', 12", 's', "none", true},
      {"'string', x'6f6e'", 's', "none", true},
      {"'string', NULL", 's', "none", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " read as " + c.read);
    TempDir dir;
    const std::string path = dir.file("kerbside.db");
    auto store = openAt(path);
    RawDb raw(path);
    raw.exec(std::string("INSERT INTO kv VALUES ('k', ") + c.row + ")");
    engine::log::clear();
    auto readBack = [&]() -> std::string {
      char text[32];
      switch (c.read) {
        case 'i': return std::to_string(store->getInt("k", -1));
        case 'f': std::snprintf(text, sizeof text, "%g", store->getFloat("k", -1.5f)); return text;
        default: return store->getString("k", "none");
      }
    };
    EXPECT_EQ(readBack(), c.expected);
    EXPECT_EQ(readBack(), c.expected);  // asked twice, told once
    const auto lines = engine::log::lines();
    ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_NE(lines[0].text.find("\"k\""), std::string::npos) << lines[0].text;
      EXPECT_NE(lines[0].text.find(std::string("reading ") + (c.read == 's' ? "\"none\"" : c.expected) + " instead"),
                std::string::npos)
          << lines[0].text;
    }
  }
}

TEST(SqliteKvStore, OpensAFileOfTodaysFormat) {
  // kerbside_v1.db was written by this store at schema version 1 and must keep opening,
  // through migration, in every later build.
  TempDir dir;
  std::filesystem::copy_file(KERBSIDE_STORAGE_FIXTURES "/kerbside_v1.db", dir.file("kerbside.db"));
  engine::log::clear();
  auto store = engine::openSaveStore(dir.path());
  EXPECT_TRUE(engine::log::lines().empty());
  ASSERT_NE(dynamic_cast<SqliteKvStore*>(store.get()), nullptr);
  EXPECT_EQ(store->getInt("coins"), 350);
  EXPECT_EQ(store->getInt("gems"), -5);
  EXPECT_EQ(store->getInt("Level", 1), 4);
  EXPECT_EQ(store->getInt("PlayerColor3playerStats"), 2);
  EXPECT_EQ(store->getFloat("audio", 1.0f), 0.25f);
  EXPECT_EQ(store->getString("sound"), "off");
  EXPECT_EQ(store->getString("QualityLevel"), "Medium");
  EXPECT_EQ(store->getString("UnlockedPlayer2"), "Purchased");
  EXPECT_EQ(store->getString("Größe 🚌"), "it's 100%");
  EXPECT_FALSE(store->hasKey("selectedPlayer"));
  store->setInt("coins", 550);  // and it takes writes
  store.reset();
  EXPECT_EQ(RawDb(dir.file("kerbside.db")).text("SELECT value FROM kv WHERE key = 'coins'"), "550");
}

TEST(SqliteKvStore, CheckpointThreadLosesNoWrites) {
  TempDir dir;
  const std::string path = dir.file("kerbside.db");
  constexpr int kWriters = 2;
  std::vector<int> written(kWriters, 0), misread(kWriters, 0);
  {
    // A checkpoint after every commit, so copying runs alongside nearly every write.
    auto store = openAt(path, {.checkpointPages = 1});
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
      writers.emplace_back([&, w] {
        // Write until the checkpoint thread has copied several times (a bounded count of
        // writes, not a timer), reading each value back as it goes.
        int i = 0;
        for (; i < 50000 && (i < 500 || store->checkpointsCompleted() < 5); ++i) {
          const std::string key = "w" + std::to_string(w) + "_" + std::to_string(i);
          store->setInt(key, i);
          store->setString("last" + std::to_string(w), key);
          if (store->getInt(key, -1) != i) ++misread[w];
        }
        written[w] = i;
      });
    for (auto& t : writers) t.join();
    EXPECT_GE(store->checkpointsCompleted(), 5);
  }
  auto store = openAt(path);
  for (int w = 0; w < kWriters; ++w) {
    SCOPED_TRACE(w);
    ASSERT_GE(written[w], 500);
    EXPECT_EQ(misread[w], 0);
    int missing = 0;
    for (int i = 0; i < written[w]; ++i)
      if (store->getInt("w" + std::to_string(w) + "_" + std::to_string(i), -1) != i) ++missing;
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(store->getString("last" + std::to_string(w)),
              "w" + std::to_string(w) + "_" + std::to_string(written[w] - 1));
  }
}

}  // namespace
