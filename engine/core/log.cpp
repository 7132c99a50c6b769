/*
 * Sends each message to up to three places: stderr, an open log file and a bounded list in memory
 * that can be searched. The level functions go through write, while console sends by itself and
 * leaves the list alone. The shared state is guarded by gMutex, which is not recursive, so nothing
 * here may log while holding it.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>

#include "engine/core/log_file.h"

namespace engine::log {
namespace {
constexpr size_t kKeep = 10000;
std::mutex gMutex;
std::deque<Line> gLines;
bool gEcho = true;
bool gVerbose = false;
LogFile gFile;

std::string flattened(std::string_view text) {
  std::string line(text);
  // one entry, one line: a stray newline in a message must not split it
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

void write(Level level, std::string_view text) {
  std::string line = flattened(text);
  std::lock_guard lock(gMutex);
  // A dropped debug line reaches neither the file nor gLines, so contains cannot find it either.
  if (level == Level::Debug && !gVerbose) return;
  const char* prefix = level == Level::Error ? "error: " : level == Level::Debug ? "debug: " : "";
  if (gEcho) std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
  gFile.write(std::string(prefix) + line);
  gLines.push_back({level, std::move(line)});
  // One line goes in per call, so one pop is enough to hold the size at kKeep.
  if (gLines.size() > kKeep) gLines.pop_front();
}
}  // namespace

std::string shortLine(std::string_view text, size_t most) {
  std::string line(text);
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  if (line.size() <= most || most < 8) return line;
  // The end says why, so it gets the larger part.
  const size_t head = (most - 3) / 3, tail = most - 3 - head;
  // For most = 200, head is 65 and tail 132, which with the three dots makes exactly 200.
  return line.substr(0, head) + "..." + line.substr(line.size() - tail);
}

void info(std::string_view text) { write(Level::Info, text); }
void error(std::string_view text) { write(Level::Error, text); }
void debug(std::string_view text) { write(Level::Debug, text); }

void console(std::string_view text) {
  const std::string line = flattened(text);
  std::lock_guard lock(gMutex);
  std::fprintf(stderr, "%s\n", line.c_str());
  gFile.write(line);
}

void setVerbose(bool verbose) {
  std::lock_guard lock(gMutex);
  gVerbose = verbose;
}

bool openFile(const std::string& path) {
  std::string why;
  bool opened = false;
  {
    std::lock_guard lock(gMutex);
    std::error_code ec;
    // A failure here is not reported by itself: a directory that could not be made shows up as a
    // failed open.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    opened = gFile.open(path, why);
  }
  // Logged after the block has released gMutex, since error takes it again and would deadlock.
  if (!opened) error("log: cannot write the log file " + path + " (" + why + "); the log goes to stderr only");
  return opened;
}

void closeFile() {
  std::lock_guard lock(gMutex);
  gFile.close();
}

std::vector<Line> lines() {
  std::lock_guard lock(gMutex);
  return {gLines.begin(), gLines.end()};
}

bool contains(std::string_view fragment) {
  std::lock_guard lock(gMutex);
  for (const Line& l : gLines)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

void clear() {
  std::lock_guard lock(gMutex);
  gLines.clear();
}

void setEcho(bool echo) {
  std::lock_guard lock(gMutex);
  gEcho = echo;
}

}  // namespace engine::log
