#pragma once
/// The save file: a KvStore on one SQLite database in WAL mode, one committed transaction per
/// write (or per KvStore::Transaction), synchronous=NORMAL, checkpoints on a background
/// thread. A write the disk refuses (full, or gone read-only) stays in memory and is read
/// back as written; such writes go to the file together, in one transaction, at the next
/// write or retry (every Options::retryPeriod) that the disk takes. A store opened read-only
/// keeps every write of the session in memory. Safe to use from several threads (calls are
/// serialised). Open it through openSaveStore() unless a test needs the file directly.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <variant>

#include "engine/storage/kv_store.h"
#include "engine/storage/retry_timer.h"
#include "engine/storage/save_schema.h"
#include "engine/storage/sqlite_handles.h"
#include "engine/storage/wal_checkpointer.h"

namespace engine {

class SqliteKvStore final : public KvStore {
 public:
  struct Options {
    /// Log size in pages (4 KiB each; one write adds one) that wakes the checkpoint thread.
    int checkpointPages = 1000;
    /// Reads the file and never writes to it: every write stays in memory.
    bool readOnly = false;
    /// How often writes the disk refused are tried again when the game writes nothing.
    std::chrono::milliseconds retryPeriod{30000};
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
  bool readOnly() const { return options_.readOnly; }
  /// Writes held in memory that the file does not have yet.
  size_t pendingWrites();
  /// Background checkpoints completed since the store opened.
  int checkpointsCompleted() const { return checkpointer_.completed(); }

 private:
  /// A write not yet in the file: a value of one of the three types, or a removal.
  struct Pending {
    const char* type = nullptr;  // null: the key is removed
    std::variant<int32_t, float, std::string> value;
  };

  SqliteKvStore() = default;
  SaveCheck prepareStatements();
  void beginTransaction() override;
  void commitTransaction() override;
  /// Queues `entry` for `key` and, outside a transaction, writes what is queued.
  void store(std::string_view key, Pending entry);
  /// Writes every queued write in one transaction; false (queue kept) when the file refuses.
  bool flushPending();
  bool apply(const std::string& key, const Pending& entry, int& code);
  void writeFailed(int code, const std::string& why);
  /// The queued write of `key`, if any; null when the file answers for it.
  const Pending* pendingFor(std::string_view key) const;
  static int onCommit(void* self, sqlite3* db, const char* name, int pages);
  template <class T, class Decode>
  T read(std::string_view key, const char* type, T fallback, Decode decode);
  bool run(sqlite3_stmt* stmt, std::string_view key, const char* doing, int* code = nullptr, bool quiet = false);
  /// One log line per key for a value no read can answer with: `problem`, then the fallback.
  void reportOnce(std::string_view key, const std::string& problem, const std::string& instead);

  std::string path_;
  Options options_;
  int wakeAtPages_ = 0;  // log size that wakes the checkpoint thread next
  std::mutex mutex_;
  sqlite::Db db_;
  sqlite::Statement select_, exists_, upsert_, delete_, deleteAll_;
  sqlite::Statement begin_, commit_, rollback_;
  std::set<std::string, std::less<>> reportedKeys_;      // keys whose bad value was logged once
  std::map<std::string, Pending, std::less<>> pending_;  // writes the file does not have yet
  bool wipePending_ = false;                             // a removal of every key is queued before pending_
  int transactionDepth_ = 0;
  bool failing_ = false;     // the file refuses writes; the queue waits for it
  bool playerTold_ = false;  // the on-screen note is given once a session
  WalCheckpointer checkpointer_;
  RetryTimer retry_;  // declared last: it stops first, before the connection closes
};

}  // namespace engine
