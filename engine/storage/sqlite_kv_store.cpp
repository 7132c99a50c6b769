#include "engine/storage/sqlite_kv_store.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"
#include "engine/storage/save_file_kind.h"
#include "engine/storage/save_notice.h"

namespace engine {
namespace {

constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

// Keys and values are always bound, never spliced into SQL, so quotes and percent signs
// in a key are just bytes. An empty view may carry a null pointer, which SQLite would
// take for NULL rather than "".
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

const char* storageClassName(int kind) {
  switch (kind) {
    case SQLITE_INTEGER: return "a whole number";
    case SQLITE_FLOAT: return "a real number";
    case SQLITE_TEXT: return "text";
    case SQLITE_BLOB: return "raw bytes";
    default: return "nothing (NULL)";
  }
}

std::string shortNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// Leaves a statement ready for the next call whatever happened to it.
struct Reset {
  sqlite3_stmt* stmt;
  ~Reset() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

}  // namespace

SqliteKvStore::Opened SqliteKvStore::open(const std::string& path, Options options) {
  // SQLite empties a connection's page cache at the start of every write here and then makes
  // one 85 KiB block for its first pages, which glibc hands back to the system and maps again
  // each time: page faults worth ~45 us on every write. Pages allocated one by one stay in
  // the heap. Process-wide, so it is set once, before SQLite starts (a call after that is
  // refused and changes nothing).
  static const bool kPageByPage = [] { return sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK; }();
  (void)kPageByPage;
  std::unique_ptr<SqliteKvStore> store(new SqliteKvStore());
  store->path_ = path;
  store->options_ = options;
  store->wakeAtPages_ = options.checkpointPages;
  // Once the file has passed its inspection it is known to be sound: a writing connection
  // that fails after that (a full disk, no room for the log) is no reason to move it aside.
  bool sound = false;
  auto fail = [&sound](SaveFault fault, std::string message) {
    return Opened{nullptr, {sound ? SaveFault::ReadOnly : fault, std::move(message)}};
  };
  std::string error;

  // Only a regular file (or none) is opened: a link is never followed, a pipe never waited on.
  if (SaveCheck kind = checkSaveFileKind(path); kind.fault != SaveFault::None) return {nullptr, kind};
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  // An existing file is judged before a writing connection touches it (see inspectSaveFile);
  // an empty one is what a game killed while creating its save leaves, a fresh file.
  if (exists && std::filesystem::file_size(path, ec) > 0) {
    if (SaveCheck probe = inspectSaveFile(path); probe.fault != SaveFault::None) return {nullptr, probe};
    sound = true;
  }
  if (options.readOnly) {
    sqlite::Db db = openSaveReadOnly(path, error);
    if (!db) return fail(SaveFault::Unavailable, "cannot open it to read: " + error);
    store->db_ = std::move(db);
    if (SaveCheck prepared = store->prepareStatements(); prepared.fault != SaveFault::None) return {nullptr, prepared};
    return {std::move(store), {}};
  }
  // A file that can be read but not written (write-protected, a read-only mount) is sound:
  // it opens read-only rather than through a connection whose every write would fail.
  if (exists && !saveFileWritable(path, error)) return fail(SaveFault::ReadOnly, error);

  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
  store->db_.reset(raw);
  sqlite3* db = raw;
  // A file that is there but cannot be opened is as lost to the game as a damaged one; a
  // file that cannot even be created says nothing about any old save.
  if (rc != SQLITE_OK)
    return fail(exists ? classifySqliteFailure(rc) : SaveFault::Unavailable,
                "cannot open it: " + sqlite::describeError(db));
  // SQLite quietly opens a file it may not write read-only; every later write would fail.
  if (sqlite3_db_readonly(db, "main") == 1) return fail(SaveFault::ReadOnly, "it cannot be written");
  sqlite3_busy_timeout(db, 2000);  // another copy of the game writing at the same moment

  int code = SQLITE_OK;
  auto mode = sqlite::queryText(db, "PRAGMA journal_mode = WAL", error, &code);
  if (!mode) return fail(classifySqliteFailure(code), error);
  if (*mode != "wal") return fail(SaveFault::Unavailable, "cannot switch it to WAL (journal mode stays " + *mode + ")");
  // NORMAL in WAL mode: a commit is safe from a crash of the game at once, and from a power
  // cut after the next checkpoint's sync; FULL would sync on every write (~220 us).
  if (!sqlite::exec(db, "PRAGMA synchronous = NORMAL", error, &code)) return fail(classifySqliteFailure(code), error);
  // A burst of writes can outrun the checkpoint thread and grow the log; when it starts over
  // it is cut back to 4 MiB instead of keeping its largest size on disk.
  if (!sqlite::exec(db, "PRAGMA journal_size_limit = 4194304", error, &code))
    return fail(classifySqliteFailure(code), error);

  if (SaveCheck schema = migrateSaveSchema(db); schema.fault != SaveFault::None)
    return fail(schema.fault, schema.message);
  if (SaveCheck prepared = store->prepareStatements(); prepared.fault != SaveFault::None)
    return fail(prepared.fault, prepared.message);

  // Our own commit hook replaces SQLite's automatic checkpoint, which would run inside the
  // write that crosses the threshold and hold the caller for a disk sync.
  // A store of another table shares the file with the "kv" store, whose thread copies the
  // log for both.
  sqlite3_wal_autocheckpoint(db, 0);
  const bool checkpoints = options.table == "kv";
  if (checkpoints && store->checkpointer_.start(path, error)) {
    sqlite3_wal_hook(db, &SqliteKvStore::onCommit, store.get());
  } else if (checkpoints) {
    sqlite3_wal_autocheckpoint(db, options.checkpointPages);
    log::error("save: no background checkpoint for " + path + " (" + error + "); writes will checkpoint inline");
  }
  return {std::move(store), {}};
}

SqliteKvStore::~SqliteKvStore() {
  retry_.stop();
  {
    // A last try for what the disk refused so far: space may be back by the time the game ends.
    std::lock_guard lock(mutex_);
    transactionDepth_ = 0;
    if (db_ && !options_.readOnly && (!pending_.empty() || wipePending_)) flushPending();
  }
  // The checkpoint connection closes first, so the game's own connection is the last one
  // and its close copies the log into the database and removes it.
  checkpointer_.stop();
  if (db_) sqlite3_wal_hook(db_.get(), nullptr, nullptr);
}

SaveCheck SqliteKvStore::prepareStatements() {
  struct Entry {
    sqlite::Statement* slot;
    std::string sql;
  };
  // The table name is one of the two this build makes (Options::table), never outside input.
  const std::string& t = options_.table;
  const Entry entries[] = {
      {&select_, "SELECT type, value FROM " + t + " WHERE key = ?1"},
      {&exists_, "SELECT 1 FROM " + t + " WHERE key = ?1"},
      {&upsert_, "INSERT INTO " + t +
                     " (key, type, value) VALUES (?1, ?2, ?3)"
                     " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&delete_, "DELETE FROM " + t + " WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM " + t},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const Entry& e : entries) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db_.get(), e.sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    e.slot->reset(raw);
    // A version-1 file without the expected table or columns was not written by this game.
    if (rc != SQLITE_OK)
      return {SaveFault::Damaged, "its table is not a save table: " + sqlite::describeError(db_.get())};
  }
  return {};
}

int SqliteKvStore::onCommit(void* self, sqlite3*, const char*, int pages) {
  // Runs inside a write, under mutex_. One wake per checkpointPages new pages: while a burst
  // of writes outruns the copying, waking on every commit would run checkpoints (and their
  // disk syncs) back to back for nothing.
  auto* store = static_cast<SqliteKvStore*>(self);
  const int step = store->options_.checkpointPages;
  if (pages < store->wakeAtPages_ - step) store->wakeAtPages_ = step;  // the log started over
  if (pages >= store->wakeAtPages_) {
    store->wakeAtPages_ = pages + step;
    store->checkpointer_.wake();
  }
  return SQLITE_OK;
}

bool SqliteKvStore::run(sqlite3_stmt* stmt, std::string_view key, const char* doing, int* code, bool quiet) {
  int rc = sqlite3_step(stmt);
  if (code) *code = rc;
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  if (quiet) return false;
  log::error("save: cannot " + std::string(doing) + " \"" + std::string(key) + "\" in " + path_ + ": " +
             sqlite::describeError(db_.get()));
  return false;
}

const SqliteKvStore::Pending* SqliteKvStore::pendingFor(std::string_view key) const {
  auto it = pending_.find(key);
  return it == pending_.end() ? nullptr : &it->second;
}

size_t SqliteKvStore::pendingWrites() {
  std::lock_guard lock(mutex_);
  return pending_.size() + (wipePending_ ? 1 : 0);
}

template <class T, class Decode>
T SqliteKvStore::read(std::string_view key, const char* type, T fallback, Decode decode) {
  std::lock_guard lock(mutex_);
  // What the file does not have yet answers first, as the file would once it has it.
  if (const Pending* p = pendingFor(key)) {
    if (p->type != type) return fallback;  // removed, or written with another type
    return std::get<T>(p->value);
  }
  if (wipePending_) return fallback;
  sqlite3_stmt* stmt = select_.get();
  Reset reset{stmt};
  bindText(stmt, 1, key);
  if (!run(stmt, key, "read") || sqlite3_data_count(stmt) == 0) return fallback;
  const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  // A key written with another type answers no read but its own.
  if (!stored || std::string_view(stored) != type) return fallback;
  return decode(stmt, fallback);
}

bool SqliteKvStore::hasKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (const Pending* p = pendingFor(key)) return p->type != nullptr;
  if (wipePending_) return false;
  sqlite3_stmt* stmt = exists_.get();
  Reset reset{stmt};
  bindText(stmt, 1, key);
  return run(stmt, key, "look up") && sqlite3_data_count(stmt) > 0;
}

int32_t SqliteKvStore::getInt(std::string_view key, int32_t fallback) {
  return read(key, kInt, fallback, [&](sqlite3_stmt* stmt, int32_t dflt) {
    // Only an edited file or a future build can store any of these; each is said once per key.
    const int kind = sqlite3_column_type(stmt, 1);
    if (kind != SQLITE_INTEGER) {
      reportOnce(key, std::string("is an int but holds ") + storageClassName(kind), std::to_string(dflt));
      return dflt;
    }
    const int64_t v = sqlite3_column_int64(stmt, 1);
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(v);
    reportOnce(key, "holds " + std::to_string(v) + ", outside the int32 range", std::to_string(dflt));
    return dflt;
  });
}

float SqliteKvStore::getFloat(std::string_view key, float fallback) {
  return read(key, kFloat, fallback, [&](sqlite3_stmt* stmt, float dflt) {
    const int kind = sqlite3_column_type(stmt, 1);
    switch (kind) {
      case SQLITE_FLOAT: {
        // Infinities are floats too and pass; a finite double beyond the float's range has
        // no float to become.
        const double v = sqlite3_column_double(stmt, 1);
        if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) {
          reportOnce(key, "holds " + shortNumber(v) + ", outside the float range", shortNumber(dflt));
          return dflt;
        }
        return static_cast<float>(v);
      }
      case SQLITE_INTEGER:  // "1" typed into a float row by hand means 1.0
        return static_cast<float>(sqlite3_column_int64(stmt, 1));
      case SQLITE_NULL:  // SQLite stores a bound NaN as NULL
        return std::numeric_limits<float>::quiet_NaN();
      default:
        reportOnce(key, std::string("is a float but holds ") + storageClassName(kind), shortNumber(dflt));
        return dflt;
    }
  });
}

std::string SqliteKvStore::getString(std::string_view key, std::string_view fallback) {
  return read(key, kString, std::string(fallback), [&](sqlite3_stmt* stmt, std::string dflt) {
    const int kind = sqlite3_column_type(stmt, 1);
    if (kind != SQLITE_TEXT) {
      reportOnce(key, std::string("is a string but holds ") + storageClassName(kind), "\"" + dflt + "\"");
      return dflt;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
  });
}

void SqliteKvStore::reportOnce(std::string_view key, const std::string& problem, const std::string& instead) {
  if (!reportedKeys_.insert(std::string(key)).second) return;
  log::error("save: \"" + std::string(key) + "\" " + problem + "; reading " + instead + " instead");
}

bool SqliteKvStore::apply(const std::string& key, const Pending& entry, int& code) {
  sqlite3_stmt* stmt = entry.type ? upsert_.get() : delete_.get();
  Reset reset{stmt};
  bindText(stmt, 1, key);
  if (entry.type) {
    sqlite3_bind_text(stmt, 2, entry.type, -1, SQLITE_STATIC);
    if (auto* i = std::get_if<int32_t>(&entry.value)) sqlite3_bind_int(stmt, 3, *i);
    if (auto* f = std::get_if<float>(&entry.value)) sqlite3_bind_double(stmt, 3, *f);
    if (auto* text = std::get_if<std::string>(&entry.value)) bindText(stmt, 3, *text);
  }
  return run(stmt, key, "store", &code, true);
}

void SqliteKvStore::store(std::string_view key, Pending entry) {
  std::lock_guard lock(mutex_);
  auto it = pending_.find(key);
  if (it == pending_.end())
    it = pending_.emplace(std::string(key), std::move(entry)).first;
  else
    it->second = std::move(entry);
  if (transactionDepth_ > 0 || options_.readOnly) return;
  if (pending_.size() > 1 || wipePending_) {
    flushPending();
    return;
  }
  // The usual case, one write and nothing queued: its statement is its own transaction.
  int code = SQLITE_OK;
  if (apply(it->first, it->second, code)) {
    pending_.clear();
    return;
  }
  writeFailed(code, sqlite::describeError(db_.get()));
}

bool SqliteKvStore::flushPending() {
  sqlite3* db = db_.get();
  int code = SQLITE_OK;
  auto step = [&](sqlite::Statement& stmt, const char* doing) {
    const bool ok = run(stmt.get(), doing, doing, &code, true);
    sqlite3_reset(stmt.get());
    return ok;
  };
  bool ok = step(begin_, "begin");
  if (ok && wipePending_) ok = step(deleteAll_, "delete every key");
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = apply(it->first, it->second, code);
  if (ok) ok = step(commit_, "commit");
  if (!ok) {
    const int failedCode = code;
    const std::string why = sqlite::describeError(db);
    // A failed statement or commit can leave the transaction open; none of it may stay.
    if (!sqlite3_get_autocommit(db)) step(rollback_, "roll back");
    writeFailed(failedCode, why);
    return false;
  }
  if (failing_) {
    failing_ = false;
    log::error("save: " + path_ + " takes writes again; the " + std::to_string(pending_.size() + wipePending_) +
               " values kept in memory are written to it");
  }
  pending_.clear();
  wipePending_ = false;
  return true;
}

void SqliteKvStore::writeFailed(int code, const std::string& why) {
  if (failing_) return;  // said once per spell of refusals
  failing_ = true;
  const bool full = (code & 0xff) == SQLITE_FULL;
  log::error("save: cannot write to " + path_ + " (" + why + "); progress is kept in memory and saved when " +
             (full ? "space is freed" : "the file takes writes again"));
  if (!playerTold_) {
    playerTold_ = true;
    postSaveNote(full ? "save.disk_full" : "save.retrying");
  }
  // No write may come for a long while (a level takes minutes): the queue is tried on a timer
  // too. What the game reads is the same either way, so a headless run stays the same run.
  retry_.start(options_.retryPeriod, [this] {
    std::lock_guard lock(mutex_);
    if (pending_.empty() && !wipePending_) return true;
    if (transactionDepth_ > 0) return false;  // never half a purchase
    return flushPending();
  });
}

void SqliteKvStore::beginTransaction() {
  std::lock_guard lock(mutex_);
  ++transactionDepth_;
}

void SqliteKvStore::commitTransaction() {
  std::lock_guard lock(mutex_);
  if (transactionDepth_ == 0 || --transactionDepth_ > 0) return;
  if (!options_.readOnly && (!pending_.empty() || wipePending_)) flushPending();
}

void SqliteKvStore::setInt(std::string_view key, int32_t value) { store(key, {kInt, value}); }
void SqliteKvStore::setFloat(std::string_view key, float value) { store(key, {kFloat, value}); }
void SqliteKvStore::setString(std::string_view key, std::string_view value) {
  store(key, {kString, std::string(value)});
}
void SqliteKvStore::deleteKey(std::string_view key) { store(key, {}); }

void SqliteKvStore::deleteAll() {
  std::lock_guard lock(mutex_);
  pending_.clear();
  wipePending_ = true;
  if (transactionDepth_ > 0 || options_.readOnly) return;
  flushPending();
}

}  // namespace engine
