#pragma once
// A look into a save file from outside, as another program would: the first column of the
// first row of a query, through a read-only connection of its own.
#include <sqlite3.h>

#include <string>

namespace save_peek {

/// "(cannot open)" or "(no row)" when there is nothing to show.
inline std::string sqlOne(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  std::string result = "(cannot open)";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    result = "(no row)";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

}  // namespace save_peek
