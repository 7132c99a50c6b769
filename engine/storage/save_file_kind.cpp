#include "engine/storage/save_file_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

const char* kindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// lstat, never stat: a link is judged as a link, whatever it points at (or fails to).
SaveCheck checkOne(const std::string& path, const std::string& what) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return {SaveFault::Unavailable, what + " cannot be looked at (" + std::strerror(errno) + ")"};
  }
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISLNK(st.st_mode)) return {SaveFault::Unavailable, what + " is a symbolic link"};
  return {SaveFault::Unavailable, what + " is " + kindName(st.st_mode)};
}

// SQLite's URI form needs %, ? and # (and anything unusual) escaped in the path.
std::string fileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : std::filesystem::absolute(path).string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      uri += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + query;
}

// The first read of the file: a read-only mount or folder fails here, when SQLite wants its
// shared-memory file for the log and cannot make it.
int firstRead(sqlite3* db) {
  std::string ignored;
  int code = SQLITE_OK;
  sqlite::queryText(db, "PRAGMA user_version", ignored, &code);
  return code;
}

}  // namespace

SaveCheck checkSaveFileKind(const std::string& path) {
  if (SaveCheck check = checkOne(path, "it"); check.fault != SaveFault::None) return check;
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    if (SaveCheck check = checkOne(path + suffix, std::string("its ") + suffix + " file");
        check.fault != SaveFault::None)
      return check;
  return {};
}

bool saveFileWritable(const std::string& path, std::string& why) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  for (const std::string& p : {path, dir.empty() ? std::string(".") : dir}) {
    if (access(p.c_str(), W_OK) == 0) continue;
    why = (p == path ? "it cannot be written (" : "its folder cannot be written (") +
          std::string(std::strerror(errno)) + ")";
    return false;
  }
  return true;
}

sqlite::Db openSaveReadOnly(const std::string& path, std::string& error) {
  constexpr int kFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, kFlags, nullptr);
  sqlite::Db db(raw);
  if (rc != SQLITE_OK) {
    error = sqlite::describeError(raw);
    return nullptr;
  }
  sqlite3_busy_timeout(raw, 2000);
  // Any other failure of the first read is the file's own, for the caller to judge.
  const int first = firstRead(raw) & 0xff;
  if (first != SQLITE_CANTOPEN && first != SQLITE_READONLY) return db;
  // Immutable skips the log: only safe when there is none with writes in it.
  std::error_code ec;
  const auto logSize = std::filesystem::file_size(path + "-wal", ec);
  if (!ec && logSize > 0) return db;
  raw = nullptr;
  rc = sqlite3_open_v2(fileUri(path, "?immutable=1").c_str(), &raw, kFlags | SQLITE_OPEN_URI, nullptr);
  sqlite::Db immutable(raw);
  if (rc == SQLITE_OK && firstRead(raw) == SQLITE_OK) return immutable;
  return db;
}

}  // namespace engine
