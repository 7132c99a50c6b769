#pragma once
/// The engine log: single plain lines, written to stderr and kept in a sink that tests read.
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Error };

struct Line {
  Level level;
  std::string text;
};

void info(std::string_view text);
void error(std::string_view text);

/// Lines written since the last clear (the newest 10,000 are kept).
std::vector<Line> lines();
/// True when some line contains `fragment`.
bool contains(std::string_view fragment);
void clear();
/// Whether lines also go to stderr (on by default).
void setEcho(bool echo);

}  // namespace engine::log
