/*
 * Appends timestamped lines to a regular file and moves it aside when the next line would push it
 * past the size limit. open sets file_ and size_, write keeps size_ in step, and rotate closes,
 * shifts the old names and reopens path_. A null file_ means closed and makes write do nothing.
 * There is no lock here, so callers must serialize their calls.
 */
#include "engine/core/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/utc_time.h"

namespace engine::log {
namespace {

std::FILE* openRegular(const std::string& path, long& size, std::string& why) {
  // O_NONBLOCK keeps the open from hanging on a pipe that has no reader.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "not a regular file";
    return nullptr;
  }
  size = static_cast<long>(st.st_size);
  std::FILE* file = fdopen(fd, "a");
  if (!file) {
    why = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

}  // namespace

bool LogFile::open(const std::string& path, std::string& why) {
  close();
  file_ = openRegular(path, size_, why);
  if (file_) path_ = path;
  return file_ != nullptr;
}

void LogFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void LogFile::rotate() {
  close();
  std::error_code ec;
  // name.2 -> name.3, name.1 -> name.2, name -> name.1; the oldest goes.
  std::filesystem::remove(path_ + "." + std::to_string(kKeptOld), ec);
  // Counts down (2, then 1) so that no rename overwrites a file that has yet to move.
  for (int n = kKeptOld - 1; n >= 1; --n)
    std::filesystem::rename(path_ + "." + std::to_string(n), path_ + "." + std::to_string(n + 1), ec);
  std::filesystem::rename(path_, path_ + ".1", ec);
  std::string ignored;
  file_ = openRegular(path_, size_, ignored);
}

void LogFile::write(std::string_view line) {
  if (!file_) return;
  const std::string entry = engine::utcNow("%Y-%m-%dT%H:%M:%SZ ") + std::string(line) + "\n";
  // The size_ > 0 test lets an entry larger than the limit into an empty file instead of rotating
  // that file first.
  if (size_ > 0 && size_ + static_cast<long>(entry.size()) > kRotateBytes) rotate();
  if (!file_) return;
  std::fwrite(entry.data(), 1, entry.size(), file_);
  std::fflush(file_);  // a crash must not take the lines that led to it
  size_ += static_cast<long>(entry.size());
}

}  // namespace engine::log
