#include "engine/storage/save_store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/utc_time.h"
#include "engine/storage/memory_kv_store.h"
#include "engine/storage/save_notice.h"
#include "engine/storage/sqlite_kv_store.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

const char* kNotSaved = "progress this session will not be saved";

std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

std::unique_ptr<KvStore> inMemory(const std::string& line) {
  log::error(line);
  return std::make_unique<MemoryKvStore>();
}

}  // namespace

namespace {
// The XDG rules ignore a relative value.
std::string xdgFolder(const char* variable, const fs::path& fallbackUnderHome) {
  if (const char* base = std::getenv(variable); base && base[0] == '/') return (fs::path(base) / "kerbside").string();
  return (fs::path(homeDirectory()) / fallbackUnderHome / "kerbside").string();
}
}  // namespace

std::string defaultSaveDirectory() { return xdgFolder("XDG_DATA_HOME", fs::path(".local") / "share"); }
std::string defaultStateDirectory() { return xdgFolder("XDG_STATE_HOME", fs::path(".local") / "state"); }
std::string defaultCacheDirectory() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

GameFolders gameFolders(const std::optional<std::string>& saveDirOption) {
  if (saveDirOption && !saveDirOption->empty()) return {*saveDirOption, *saveDirOption, *saveDirOption};
  return {defaultSaveDirectory(), defaultStateDirectory(), defaultCacheDirectory()};
}

std::string saveDirectory(const std::optional<std::string>& saveDirOption) {
  if (saveDirOption && !saveDirOption->empty()) return *saveDirOption;
  return defaultSaveDirectory();
}

std::string moveSaveAside(const std::string& path, std::string& error) {
  const std::string base = path + ".broken-" + utcNow("%Y%m%dT%H%M%SZ");
  std::string target = base;
  // Two breakages within one second must not overwrite the first one kept.
  for (int n = 2; present(target) || present(target + "-wal"); ++n) target = base + "-" + std::to_string(n);

  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return "";
  }
  // The log holds the latest writes of the damaged file, and SQLite would replay a stale
  // log into the new file of the same name: it goes with its database.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!present(path + suffix)) continue;
    fs::rename(path + suffix, target + suffix, ec);
    if (ec) {
      error = "moved the file to " + target + " but not its " + suffix + " companion: " + ec.message();
      return "";
    }
  }
  return target;
}

namespace {

// A sound file this session may not write: it is read, and progress stays in memory.
std::unique_ptr<KvStore> readOnly(const std::string& path, const std::string& why) {
  SqliteKvStore::Options options;
  options.readOnly = true;
  SqliteKvStore::Opened opened = SqliteKvStore::open(path, options);
  if (!opened.store)
    return inMemory("save: cannot open " + path + " (" + why + "; " + opened.check.message +
                    "); the file is left as it is and " + kNotSaved);
  log::error("save: " + path + " is read only (" + why +
             "); progress this session is kept in memory and the file is left as it is");
  postSaveNote("Your save cannot be written: progress this session will not be saved");
  return std::move(opened.store);
}

}  // namespace

std::unique_ptr<KvStore> openSaveStore(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return inMemory("save: cannot use the save directory " + dir + " (" + ec.message() + "); " + kNotSaved);

  const std::string path = (fs::path(dir) / kSaveFileName).string();
  SqliteKvStore::Opened first = SqliteKvStore::open(path);
  if (first.store) return std::move(first.store);
  if (first.check.fault == SaveFault::ReadOnly) return readOnly(path, first.check.message);
  if (first.check.fault != SaveFault::Damaged)
    return inMemory("save: cannot open " + path + " (" + first.check.message + "); the file is left as it is and " +
                    kNotSaved);

  std::string moveError;
  const std::string aside = moveSaveAside(path, moveError);
  if (aside.empty())
    return inMemory("save: " + path + " is damaged (" + first.check.message + ") and cannot be moved aside (" +
                    moveError + "); " + kNotSaved);

  SqliteKvStore::Opened fresh = SqliteKvStore::open(path);
  if (!fresh.store)
    return inMemory("save: " + path + " was damaged (" + first.check.message + ") and is kept as " + aside +
                    "; a new save file cannot be made (" + fresh.check.message + "); " + kNotSaved);
  log::error("save: " + path + " was damaged (" + first.check.message + "); it is kept as " + aside +
             " and the game starts from a new save with default values");
  return std::move(fresh.store);
}

std::unique_ptr<KvStore> openPrefsStore(KvStore& saves) {
  auto* file = dynamic_cast<SqliteKvStore*>(&saves);
  if (!file) return std::make_unique<MemoryKvStore>();  // the session already said it runs in memory
  SqliteKvStore::Options options;
  options.table = "prefs";
  // A save read only is read only for its preferences too; an older file has none to read.
  options.readOnly = file->readOnly();
  SqliteKvStore::Opened prefs = SqliteKvStore::open(file->path(), options);
  if (prefs.store) return std::move(prefs.store);
  if (file->readOnly()) return std::make_unique<MemoryKvStore>();  // the session already said so
  return inMemory("save: cannot open the preferences in " + file->path() + " (" + prefs.check.message +
                  "); preferences this session will not be saved");
}

KvStore& installSaveStore(const std::optional<std::string>& saveDirOption) {
  // The old stores close first, so a second start on the same folder (tests) reopens a file
  // that nothing else holds.
  KvStore::installPrefs(nullptr);
  KvStore::install(nullptr);
  KvStore::install(openSaveStore(saveDirectory(saveDirOption)));
  KvStore::installPrefs(openPrefsStore(KvStore::current()));
  return KvStore::current();
}

}  // namespace engine
