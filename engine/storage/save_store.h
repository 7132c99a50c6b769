#pragma once
/// Finding and opening the player's save file. Opening never fails: a damaged file is moved
/// aside (kept, never deleted) and a new one started with defaults; when no file can be
/// used at all the game runs on an in-memory store. Either way one log line says what
/// happened.
#include <memory>
#include <optional>
#include <string>

#include "engine/storage/kv_store.h"

namespace engine {

/// The save file's name inside the save directory.
constexpr const char* kSaveFileName = "kerbside.db";

/// $XDG_DATA_HOME/kerbside, else ~/.local/share/kerbside (the app's --save-dir overrides it).
std::string defaultSaveDirectory();

/// $XDG_STATE_HOME/kerbside, else ~/.local/state/kerbside: the logs and the analytics event log.
std::string defaultStateDirectory();

/// $XDG_CACHE_HOME/kerbside, else ~/.cache/kerbside: what can be made again (navigation meshes).
std::string defaultCacheDirectory();

/// The game's folders. With --save-dir all three are that folder, so tests and parallel runs
/// never share a log or a cache; without it each is its own XDG folder.
struct GameFolders {
  std::string save, state, cache;
};
GameFolders gameFolders(const std::optional<std::string>& saveDirOption);

/// The folder of the save file: the app's --save-dir value when given (an empty one counts as
/// not given), else defaultSaveDirectory().
std::string saveDirectory(const std::optional<std::string>& saveDirOption);

/// The store on `dir`/kerbside.db, creating the directory and the file as needed.
std::unique_ptr<KvStore> openSaveStore(const std::string& dir);

/// The preferences table of the save file that `saves` opened, or an in-memory store when
/// `saves` is not a save file (it runs in memory) or the table cannot be opened.
std::unique_ptr<KvStore> openPrefsStore(KvStore& saves);

/// The app's start-up call: opens the save file in saveDirectory(saveDirOption) and installs
/// it as KvStore::current(), which it returns, and its preferences as KvStore::prefs().
/// Never fails (see openSaveStore).
KvStore& installSaveStore(const std::optional<std::string>& saveDirOption);

/// Renames `path` (and its -wal and -shm companions) to `path`.broken-<UTC time>; returns the
/// new name of `path`, or "" with the reason in `error`.
std::string moveSaveAside(const std::string& path, std::string& error);

}  // namespace engine
