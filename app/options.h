#pragma once
/// The command line of the kerbside executable. The options are a contract other tools
/// and the team rely on: see the README for the list.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kerbside {

struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};
inline constexpr int kSmallestWindowSide = 320;
inline constexpr int kLargestWindowSide = 16384;
/// "1280x720" -> {1280, 720}; empty for anything else or a side outside 320..16384.
std::optional<WindowSize> parseWindowSize(std::string_view text);

struct Options {
  bool headless = false;
  std::optional<std::string> saveDir;
  std::optional<std::string> scene;  // a scene name or the path of a scene file
  std::optional<int> level;          // 1..10, as the player sees it
  std::optional<int> vehicle;        // roster position 0..3
  bool autopilot = false;
  bool soak = false;                 // with a headless full-game autopilot: play the levels round
  std::optional<double> maxSeconds;  // game time
  std::optional<unsigned long long> seed;
  std::optional<std::string> screenshot;
  double screenshotAt = 0;
  bool validateScenes = false;
  std::optional<std::string> scenesDir;
  std::optional<std::string> adsConfig;
  std::optional<std::string> input;      // scripted input (docs/input-scripts.md)
  std::optional<std::string> telemetry;  // CSV file, one row per fixed step
  std::optional<std::string> record;     // replay file to write
  std::optional<std::string> replay;     // replay file to play
  bool verbose = false;                  // debug lines too, on stderr and in the log file
  // The window of this run, over the display preferences.
  bool fullscreen = false;
  std::optional<std::string> windowSize;  // "WxH", checked by parseWindowSize
};

struct ParseOutcome {
  std::optional<Options> options;  // empty when the program should exit now
  int exitCode = 0;                // 0 after --help/--version, 2 after a mistake
  std::string message;             // what to print (help text, or the one-line error)
};

/// Parses argv. A mistake gives a one-line error and exit code 2.
ParseOutcome parseOptions(const std::vector<std::string>& args);

}  // namespace kerbside
