/*
 * Runs one-off SQL on a connection and reports failure as a result code plus text read from that
 * connection, before a later call can replace its error.
 */
#include "engine/storage/sqlite_handles.h"

#include <cstring>

namespace engine::sqlite {

std::string describeError(sqlite3* db) {
  // sqlite3_open_v2 leaves a null handle when it cannot allocate the connection.
  if (!db) return "out of memory";
  std::string text = sqlite3_errmsg(db);
  // "unable to open database file" says little on its own; the OS reason says what to fix.
  if (int err = sqlite3_system_errno(db); err != 0) text += std::string(" (") + std::strerror(err) + ")";
  return text;
}

std::optional<std::string> queryText(sqlite3* db, const char* sql, std::string& error, int* code) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Statement stmt(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
  // A row counts as success, so a caller classifying the code gets SQLITE_OK, not SQLITE_ROW.
  if (code) *code = rc == SQLITE_ROW ? SQLITE_OK : rc;
  if (rc == SQLITE_ROW) {
    // The statement owns this text, so it is copied out before stmt finalizes; SQL NULL becomes
    // "".
    const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
  }
  if (rc == SQLITE_DONE) {
    if (code) *code = SQLITE_OK;
    return std::string();
  }
  error = describeError(db);
  return std::nullopt;
}

// Stops at the first failing statement; earlier ones in `sql` are not undone here.
bool exec(sqlite3* db, const char* sql, std::string& error, int* code) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (code) *code = rc;
  if (rc == SQLITE_OK) return true;
  error = describeError(db);
  return false;
}

}  // namespace engine::sqlite
