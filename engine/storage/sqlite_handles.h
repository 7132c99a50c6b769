#pragma once
/// Owning handles for SQLite connections and statements, and the one-value query helper
/// the storage module uses for pragmas (internal to engine/storage).
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>

namespace engine::sqlite {

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

/// The connection's last error as "message (errno text)" when the OS gave a reason.
std::string describeError(sqlite3* db);

/// Runs `sql` (no parameters) and returns the first column of its first row as text ("" when
/// the statement gives no row); nullopt on failure, with the reason in `error`.
std::optional<std::string> queryText(sqlite3* db, const char* sql, std::string& error, int* code = nullptr);

/// Runs statements that return no rows; false on failure, with the reason in `error`.
bool exec(sqlite3* db, const char* sql, std::string& error, int* code = nullptr);

}  // namespace engine::sqlite
