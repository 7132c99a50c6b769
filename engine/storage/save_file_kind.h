#pragma once
/// What stands where the save file should be, and how it may be opened: only a regular file
/// is used, never followed through a link, never waited on like a pipe. Internal to
/// engine/storage.
#include <string>

#include "engine/storage/save_schema.h"
#include "engine/storage/sqlite_handles.h"

namespace engine {

/// None when `path` and its -wal, -shm and -journal companions are each absent or a regular
/// file; Unavailable, naming what is there instead (a link, a pipe, a device, a folder), when not.
SaveCheck checkSaveFileKind(const std::string& path);

/// True when the existing file at `path` can be written and its folder can take the log next
/// to it; false with the reason in `why` (write-protected, a read-only file system).
bool saveFileWritable(const std::string& path, std::string& why);

/// A read-only connection to the save at `path`. Where not even SQLite's shared-memory file
/// can be made (a read-only mount) and no log is waiting to be replayed, the file is opened
/// as immutable, which needs none. Null with the reason in `error` when neither works.
sqlite::Db openSaveReadOnly(const std::string& path, std::string& error);

}  // namespace engine
