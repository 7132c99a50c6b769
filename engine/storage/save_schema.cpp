#include "engine/storage/save_schema.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "engine/storage/save_file_kind.h"
#include "engine/storage/sqlite_handles.h"

namespace engine {
namespace {

// One step per version: steps[v] takes a database of version v to version v + 1. A later
// release appends its step (ALTER TABLE, a copy into a new table, ...) and raises
// kSaveSchemaVersion; files written by every earlier build then open through the chain.
constexpr const char* kSteps[] = {
    // 0 -> 1: one row per key; the type column says which read a value answers. The value
    // column has no declared type so SQLite keeps each value exactly as it was bound.
    "CREATE TABLE kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value"
    ") WITHOUT ROWID;",
    // 1 -> 2: the player's preferences (camera view, key bindings, display, language,
    // accessibility), kept apart from the game's own keys in a table of the same shape.
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value"
    ") WITHOUT ROWID;",
};
static_assert(std::size(kSteps) == kSaveSchemaVersion, "one migration step per schema version");

SaveCheck failed(sqlite3* db, int code, const std::string& what) {
  return {classifySqliteFailure(code), what + ": " + sqlite::describeError(db)};
}

// What the stored version says about the file, before anything is written to it.
SaveCheck judgeVersion(sqlite3* db, int from) {
  if (from > kSaveSchemaVersion)
    return {SaveFault::Unavailable, "it was written by a newer version of the game (schema " + std::to_string(from) +
                                        ", this build reads up to " + std::to_string(kSaveSchemaVersion) + ")"};
  if (from < 0) return {SaveFault::Damaged, "its schema version " + std::to_string(from) + " is invalid"};
  if (from == 0) {
    std::string error;
    int code = SQLITE_OK;
    auto tables = sqlite::queryText(db, "SELECT count(*) FROM sqlite_schema", error, &code);
    if (!tables) return failed(db, code, "cannot read the schema");
    if (*tables != "0") return {SaveFault::Damaged, "it is an SQLite database but not a save file"};
  }
  return {};
}

// Every table, index, view and trigger of a database, one line each, in a fixed order.
constexpr const char* kSchemaText =
    "SELECT group_concat(line, char(10)) FROM"
    " (SELECT type || ' ' || name || ' ' || ifnull(sql, '') AS line FROM sqlite_schema ORDER BY type, name)";

// What a save of `version` holds, made once per version in memory by the migration steps.
const std::string& schemaTextAt(int version) {
  static const auto texts = [] {
    std::array<std::string, kSaveSchemaVersion + 1> made;
    for (int v = 1; v <= kSaveSchemaVersion; ++v) {
      sqlite3* raw = nullptr;
      sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
      sqlite::Db db(raw);
      std::string error;
      for (int step = 0; step < v; ++step) sqlite::exec(raw, kSteps[step], error);
      made[v] = sqlite::queryText(raw, kSchemaText, error).value_or("");
    }
    return made;
  }();
  return texts[version];
}

std::optional<int> readVersion(sqlite3* db, SaveCheck& check) {
  std::string error;
  int code = SQLITE_OK;
  auto version = sqlite::queryText(db, "PRAGMA user_version", error, &code);
  if (!version) {
    check = failed(db, code, "cannot read the schema version");
    return std::nullopt;
  }
  return std::stoi(*version);
}

}  // namespace

SaveCheck inspectSaveFile(const std::string& path) {
  // A file this user may not read says nothing about its content: it is left as it is.
  if (access(path.c_str(), R_OK) != 0)
    return {SaveFault::Unavailable, std::string("it cannot be read (") + std::strerror(errno) + ")"};
  std::string openError;
  sqlite::Db db = openSaveReadOnly(path, openError);
  if (!db) return {SaveFault::Unavailable, "cannot open it to read: " + openError};
  sqlite3* raw = db.get();
  int rc = SQLITE_OK;

  std::string error;
  int code = SQLITE_OK;
  // The first read of the header happens here: random bytes and other files fail now.
  auto integrity = sqlite::queryText(raw, "PRAGMA quick_check", error, &code);
  if (!integrity) return {classifySqliteFailure(code), "integrity check failed: " + error};
  if (*integrity != "ok") {
    // The report can list every bad cell of a page; the first few say enough for one line.
    std::string problem = *integrity;
    if (problem.size() > 160) problem = problem.substr(0, 160) + "...";
    return {SaveFault::Damaged, "integrity check failed: " + problem};
  }

  SaveCheck check;
  std::optional<int> from = readVersion(raw, check);
  if (!from) return check;
  if (check = judgeVersion(raw, *from); check.fault != SaveFault::None) return check;
  // A file must have exactly the tables its version makes and nothing else: a table of the
  // right columns whose type check refuses a kind of value, or a trigger that aborts or
  // undoes writes, would open and then lose every write of the session.
  if (*from >= 1) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(raw, "SELECT key, type, value FROM kv WHERE 0", -1, &stmt, nullptr);
    sqlite::Statement owned(stmt);
    if (rc != SQLITE_OK) return {SaveFault::Damaged, "its table is not a save table: " + sqlite::describeError(raw)};
    auto schema = sqlite::queryText(raw, kSchemaText, error, &code);
    if (!schema) return {classifySqliteFailure(code), "cannot read the schema: " + error};
    if (*schema != schemaTextAt(*from)) return {SaveFault::Damaged, "its tables are not the ones this game makes"};
  }
  return {};
}

SaveFault classifySqliteFailure(int code) {
  switch (code & 0xff) {
    case SQLITE_OK: return SaveFault::None;
    // The file's content is bad, or the file cannot be read: it will not get better by
    // trying again, so it is moved aside.
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // e.g. a table of the expected name with other columns
      return SaveFault::Damaged;
    // A file this user may not write is sound: it is read and left as it is.
    case SQLITE_READONLY: return SaveFault::ReadOnly;
    // Busy, locked, out of memory, disk full, no permission, no such folder: nothing is
    // known to be wrong with the file.
    default: return SaveFault::Unavailable;
  }
}

SaveCheck migrateSaveSchema(sqlite3* db) {
  std::string error;
  int code = SQLITE_OK;
  // IMMEDIATE takes the write lock before the version is read, so two processes opening the
  // same fresh file cannot both create the table.
  if (!sqlite::exec(db, "BEGIN IMMEDIATE", error, &code)) return failed(db, code, "cannot lock the save file");

  auto rollback = [&](SaveCheck check) {
    std::string ignored;
    sqlite::exec(db, "ROLLBACK", ignored);
    return check;
  };
  // Read again under the lock: another copy of the game may have migrated the file meanwhile.
  SaveCheck check;
  std::optional<int> version = readVersion(db, check);
  if (!version) return rollback(check);
  const int from = *version;
  if (from == kSaveSchemaVersion) return rollback({});
  if (check = judgeVersion(db, from); check.fault != SaveFault::None) return rollback(check);
  for (int v = from; v < kSaveSchemaVersion; ++v)
    if (!sqlite::exec(db, kSteps[v], error, &code))
      return rollback(failed(db, code, "cannot migrate the schema from version " + std::to_string(v)));
  const std::string setVersion = "PRAGMA user_version = " + std::to_string(kSaveSchemaVersion);
  if (!sqlite::exec(db, setVersion.c_str(), error, &code))
    return rollback(failed(db, code, "cannot set the schema version"));
  if (!sqlite::exec(db, "COMMIT", error, &code)) return rollback(failed(db, code, "cannot commit the schema"));
  return {};
}

}  // namespace engine
