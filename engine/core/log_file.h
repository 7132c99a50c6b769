#pragma once
/// The log file: every line that goes to stderr, with its UTC time, appended to a file that
/// is rotated when it would pass kRotateBytes (name.1 is the newest old one; kKeptOld are
/// kept). Internal to engine/core: reach it through engine/core/log.h.
#include <cstdio>
#include <string>
#include <string_view>

namespace engine::log {

class LogFile {
 public:
  static constexpr long kRotateBytes = 1 << 20;
  static constexpr int kKeptOld = 3;

  /// Opens `path` for appending, only as a regular file (never through a link, never a pipe);
  /// false with the reason in `why`.
  bool open(const std::string& path, std::string& why);
  void close();
  bool isOpen() const { return file_ != nullptr; }
  /// Appends one line (the newline is added), rotating first when the file is full.
  void write(std::string_view line);
  ~LogFile() { close(); }

 private:
  void rotate();
  std::string path_;
  std::FILE* file_ = nullptr;
  long size_ = 0;
};

}  // namespace engine::log
