#include "engine/core/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace engine::log {
namespace {
constexpr size_t kKeep = 10000;
std::mutex gMutex;
std::deque<Line> gLines;
bool gEcho = true;

void write(Level level, std::string_view text) {
  std::string line(text);
  // one entry, one line: a stray newline in a message must not split it
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::lock_guard lock(gMutex);
  if (gEcho) std::fprintf(stderr, "%s%s\n", level == Level::Error ? "error: " : "", line.c_str());
  gLines.push_back({level, std::move(line)});
  if (gLines.size() > kKeep) gLines.pop_front();
}
}  // namespace

void info(std::string_view text) { write(Level::Info, text); }
void error(std::string_view text) { write(Level::Error, text); }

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
