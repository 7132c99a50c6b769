#include "engine/storage/sqlite_kv_store.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "engine/core/log.h"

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
  auto fail = [](SaveFault fault, std::string message) { return Opened{nullptr, {fault, std::move(message)}}; };

  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return fail(SaveFault::Damaged, "a directory is in its place");
  const bool exists = std::filesystem::exists(path, ec);
  // An existing file is judged before a writing connection touches it (see inspectSaveFile);
  // an empty one is what a game killed while creating its save leaves, a fresh file.
  if (exists && std::filesystem::file_size(path, ec) > 0) {
    if (SaveCheck probe = inspectSaveFile(path); probe.fault != SaveFault::None) return {nullptr, probe};
  }

  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  store->db_.reset(raw);
  sqlite3* db = raw;
  // A file that is there but cannot be opened is as lost to the game as a damaged one; a
  // file that cannot even be created says nothing about any old save.
  if (rc != SQLITE_OK)
    return fail(exists ? classifySqliteFailure(rc) : SaveFault::Unavailable,
                "cannot open it: " + sqlite::describeError(db));
  // SQLite quietly opens a write-protected file read-only; every later write would fail.
  if (sqlite3_db_readonly(db, "main") == 1) return fail(SaveFault::Damaged, "it is read-only");
  sqlite3_busy_timeout(db, 2000);  // another copy of the game writing at the same moment

  std::string error;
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

  if (SaveCheck schema = migrateSaveSchema(db); schema.fault != SaveFault::None) return {nullptr, schema};
  if (SaveCheck prepared = store->prepareStatements(); prepared.fault != SaveFault::None) return {nullptr, prepared};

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
      {&upsert_,
       "INSERT INTO " + t + " (key, type, value) VALUES (?1, ?2, ?3)"
       " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&delete_, "DELETE FROM " + t + " WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM " + t},
  };
  for (const Entry& e : entries) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db_.get(), e.sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    e.slot->reset(raw);
    // A version-1 file without the expected table or columns was not written by this game.
    if (rc != SQLITE_OK) return {SaveFault::Damaged, "its table is not a save table: " + sqlite::describeError(db_.get())};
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

bool SqliteKvStore::run(sqlite3_stmt* stmt, std::string_view key, const char* doing) {
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  log::error("save: cannot " + std::string(doing) + " \"" + std::string(key) + "\" in " + path_ + ": " +
             sqlite::describeError(db_.get()));
  return false;
}

template <class T, class Decode>
T SqliteKvStore::read(std::string_view key, const char* type, T fallback, Decode decode) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = select_.get();
  Reset reset{stmt};
  bindText(stmt, 1, key);
  if (!run(stmt, key, "read") || sqlite3_data_count(stmt) == 0) return fallback;
  const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  // A key written with another type answers no read but its own.
  if (!stored || std::string_view(stored) != type) return fallback;
  return decode(stmt, fallback);
}

template <class Bind>
void SqliteKvStore::write(std::string_view key, const char* type, Bind bindValue) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = upsert_.get();
  Reset reset{stmt};
  bindText(stmt, 1, key);
  sqlite3_bind_text(stmt, 2, type, -1, SQLITE_STATIC);
  bindValue(stmt, 3);
  run(stmt, key, "store");
}

bool SqliteKvStore::hasKey(std::string_view key) {
  std::lock_guard lock(mutex_);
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

void SqliteKvStore::setInt(std::string_view key, int32_t value) {
  write(key, kInt, [value](sqlite3_stmt* stmt, int i) { sqlite3_bind_int(stmt, i, value); });
}

void SqliteKvStore::setFloat(std::string_view key, float value) {
  write(key, kFloat, [value](sqlite3_stmt* stmt, int i) { sqlite3_bind_double(stmt, i, value); });
}

void SqliteKvStore::setString(std::string_view key, std::string_view value) {
  write(key, kString, [value](sqlite3_stmt* stmt, int i) { bindText(stmt, i, value); });
}

void SqliteKvStore::deleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = delete_.get();
  Reset reset{stmt};
  bindText(stmt, 1, key);
  run(stmt, key, "delete");
}

void SqliteKvStore::deleteAll() {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = deleteAll_.get();
  Reset reset{stmt};
  run(stmt, "*", "delete every key");
}

}  // namespace engine
