#pragma once
/// The engine log: single plain lines, written to stderr and kept in a sink that tests read;
/// with a log file open, also appended there (with their UTC time), rotated at 1 MiB.
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Debug, Info, Error };

struct Line {
  Level level;
  std::string text;
};

void info(std::string_view text);
void error(std::string_view text);
/// Detail for a player or developer chasing a problem: written only when verbose.
void debug(std::string_view text);
/// A message of the program's own (a refusal, a usage hint) for the person at the terminal:
/// to stderr as it stands and to the log file, not kept in the sink.
void console(std::string_view text);

/// Debug lines go out too (--verbose); off by default.
void setVerbose(bool verbose);
/// Every line from now on also goes to `path` (made if needed; a link or a pipe is refused).
/// False, with one line saying why, when it cannot be opened; the log goes on without it.
bool openFile(const std::string& path);
void closeFile();

/// The longest refusal line (a scene file, a download, the command line) a person reads.
inline constexpr size_t kMostRefusalChars = 200;
/// `text` on one line of at most `most` characters: control bytes become '?', and a longer
/// text keeps its start and (the larger part) its end around "...", so what and why stay readable.
std::string shortLine(std::string_view text, size_t most = kMostRefusalChars);

/// Lines written since the last clear (the newest 10,000 are kept).
std::vector<Line> lines();
/// True when some line contains `fragment`.
bool contains(std::string_view fragment);
void clear();
/// Whether lines also go to stderr (on by default).
void setEcho(bool echo);

}  // namespace engine::log
