#pragma once
/// The save file's schema and its versions (PRAGMA user_version): a file of an older version
/// is migrated forward step by step when it opens; internal to engine/storage.
#include <sqlite3.h>

#include <string>

namespace engine {

/// The schema version this build writes.
constexpr int kSaveSchemaVersion = 2;

/// Why a save file could not be used: a Damaged file is moved aside and replaced; an
/// Unavailable one (busy, written by a newer build, a link or a pipe in its place) is left
/// exactly as it is; a ReadOnly one is sound but cannot be written, so it is read only.
enum class SaveFault { None, Damaged, Unavailable, ReadOnly };

struct SaveCheck {
  SaveFault fault = SaveFault::None;
  std::string message;  ///< what is wrong, for the one log line; empty when fine
};

/// Sorts a failed SQLite call into damage (the file's content or the file itself is bad) or
/// a passing condition that says nothing about the file.
SaveFault classifySqliteFailure(int code);

/// Looks at an existing, non-empty file through a read-only connection: its integrity, its
/// schema version and the shape of its table. Only a read-only connection leaves the file and
/// its log exactly as they are: a writing one replays the log into the file when it closes,
/// and deletes a log it cannot read, so a damaged file would lose its latest writes before it
/// is moved aside.
SaveCheck inspectSaveFile(const std::string& path);

/// Brings the database from its stored version up to kSaveSchemaVersion in one transaction.
/// A fresh (empty) database gets the current schema; a non-empty database of version 0 is
/// not a save file (Damaged); a newer version is Unavailable, so an older build never
/// rewrites a newer build's progress.
SaveCheck migrateSaveSchema(sqlite3* db);

}  // namespace engine
