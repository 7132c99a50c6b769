#pragma once
/// The save file: a KvStore on one SQLite database in WAL mode, one committed transaction per
/// write, synchronous=NORMAL, checkpoints on a background thread. Safe to use from several
/// threads (calls are serialised). Open it through openSaveStore() unless a test needs the
/// file directly.
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine/storage/kv_store.h"
#include "engine/storage/save_schema.h"
#include "engine/storage/sqlite_handles.h"
#include "engine/storage/wal_checkpointer.h"

namespace engine {

class SqliteKvStore final : public KvStore {
 public:
  struct Options {
    /// Log size in pages (4 KiB each; one write adds one) that wakes the checkpoint thread.
    int checkpointPages = 1000;
    /// The table this store reads and writes: "kv" holds the game's keys, "prefs" the
    /// player's preferences. Only the "kv" store runs the background checkpoints; another
    /// table's store shares the file and leaves them to it.
    std::string table = "kv";
  };
  struct Opened {
    std::unique_ptr<SqliteKvStore> store;  ///< null when the file could not be used
    SaveCheck check;                       ///< why not, and whether the file is damaged
  };
  /// Opens or creates the database at `path`, runs an integrity check and migrates its schema.
  static Opened open(const std::string& path, Options options);
  static Opened open(const std::string& path) { return open(path, Options{}); }
  ~SqliteKvStore() override;

  bool hasKey(std::string_view key) override;
  int32_t getInt(std::string_view key, int32_t fallback = 0) override;
  float getFloat(std::string_view key, float fallback = 0.0f) override;
  std::string getString(std::string_view key, std::string_view fallback = {}) override;
  void setInt(std::string_view key, int32_t value) override;
  void setFloat(std::string_view key, float value) override;
  void setString(std::string_view key, std::string_view value) override;
  void deleteKey(std::string_view key) override;
  void deleteAll() override;

  const std::string& path() const { return path_; }
  /// Background checkpoints completed since the store opened.
  int checkpointsCompleted() const { return checkpointer_.completed(); }

 private:
  SqliteKvStore() = default;
  SaveCheck prepareStatements();
  static int onCommit(void* self, sqlite3* db, const char* name, int pages);
  template <class T, class Decode>
  T read(std::string_view key, const char* type, T fallback, Decode decode);
  template <class Bind>
  void write(std::string_view key, const char* type, Bind bindValue);
  bool run(sqlite3_stmt* stmt, std::string_view key, const char* doing);
  /// One log line per key for a value no read can answer with: `problem`, then the fallback.
  void reportOnce(std::string_view key, const std::string& problem, const std::string& instead);

  std::string path_;
  Options options_;
  int wakeAtPages_ = 0;  // log size that wakes the checkpoint thread next
  std::mutex mutex_;
  sqlite::Db db_;
  sqlite::Statement select_, exists_, upsert_, delete_, deleteAll_;
  std::set<std::string, std::less<>> reportedKeys_;  // keys whose bad value was logged once
  WalCheckpointer checkpointer_;
};

}  // namespace engine
