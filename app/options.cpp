/*
 * Turns the command line into an Options value, or into a message and an exit code when the
 * program should stop at once. parseOptions declares the options to CLI11, which writes the values
 * into a local Options while it parses; the validators built by the helpers refuse a bad value
 * during that parse. Rules between options that CLI11 was not given are tested afterwards, and the
 * filled Options is returned only when they hold. Mistakes end with code 2, the help and version
 * texts with code 0.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/scene/scene_preparer.h"
#include "engine/storage/save_store.h"

namespace kerbside {

namespace {
std::string firstLine(const std::string& s) {
  const auto nl = s.find('\n');
  return nl == std::string::npos ? s : s.substr(0, nl);
}

// A refusal is one line a person reads: an argument of a hundred thousand characters is
// not echoed whole.
constexpr size_t kMostRefusal = 200;
std::string refusal(const std::string& what) {
  const std::string tail = " (see kerbside --help)";
  std::string line = "kerbside: " + firstLine(what);
  // The tail is 22 characters, so a long line is cut to 200 - 22 - 3 = 175, and with the dots and
  // the tail comes to exactly 200. The pointer to --help thus survives the cut.
  if (line.size() + tail.size() > kMostRefusal) line = line.substr(0, kMostRefusal - tail.size() - 3) + "...";
  return line + tail;
}
// Game time on the command line: a real number of seconds in [low, 10 million] (about four
// months). CLI11's own range checks let "nan" through and print the largest double in full.
CLI::Validator secondsFrom(double low, bool lowIncluded) {
  // A CLI11 validator returns the error text, and an empty string means accepted. The bounds are
  // captured by value because the lambda runs during the parse, after this function has returned.
  return CLI::Validator(
      [=](const std::string& text) -> std::string {
        constexpr double kMost = 1e7;
        double v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        const bool above = lowIncluded ? v >= low : v > low;
        // from_chars stops at the first character it cannot use, so "5s" reads as 5 and only the
        // test on `end` refuses it. Empty text fails through `ec`.
        if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || !above || v > kMost)
          return std::string("expected seconds ") + (lowIncluded ? "from 0" : "above 0") + " to 10000000, not '" +
                 text.substr(0, 40) + "'";
        return {};
      },
      "SECONDS");
}

// A seed is a whole number that fits 64 bits; a sign or an overflow would wrap silently.
CLI::Validator wholeNumber64() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        uint64_t v = 0;
        // Reading into an unsigned type makes from_chars refuse "-1", and a number past 64 bits
        // comes back as an error in `ec` instead of a wrapped value.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size())
          return "expected a whole number from 0 to 18446744073709551615, not '" + text.substr(0, 40) + "'";
        return {};
      },
      "UINT64");
}
// A window size: WIDTHxHEIGHT, each side 320 to 16384 pixels.
CLI::Validator windowSize() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        if (!parseWindowSize(text))
          return "expected a window size such as 1280x720 (each side 320 to 16384), not '" + text.substr(0, 40) + "'";
        return {};
      },
      "WxH");
}
}  // namespace

// Splits at the first 'x' and reads each side as a whole number. "1280x720x2" fails because its
// second side, "720x2", is not used up; "1280x" fails on an empty side, and a capital X is not a
// separator.
std::optional<WindowSize> parseWindowSize(std::string_view text) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto side = [](std::string_view part) -> std::optional<int> {
    int v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || v < kSmallestWindowSide ||
        v > kLargestWindowSide)
      return std::nullopt;
    return v;
  };
  const auto w = side(text.substr(0, x)), h = side(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return WindowSize{*w, *h};
}

ParseOutcome parseOptions(const std::vector<std::string>& args) {
  Options o;
  CLI::App cli{"Kerbside: drive the town, carry the passengers.", "kerbside"};
  cli.set_version_flag("--version", std::string(KERBSIDE_VERSION));
  auto* headless = cli.add_flag("--headless", o.headless, "Run without a window or sound (tests, bots, benchmarks)");
  // An empty folder name is refused here, while leaving the option out keeps `saveDir` unset.
  cli.add_option("--save-dir", o.saveDir, "Folder of the save file (default: " + engine::defaultSaveDirectory() + ")")
      ->check([](const std::string& dir) { return dir.empty() ? std::string("must name a folder") : std::string(); });
  cli.add_option("--scene", o.scene, "Start in this scene (a name such as KV_MainMenu, or a .json path)");
  auto* level = cli.add_option("--level", o.level, "Start straight in level N (1 to 10)")->check(CLI::Range(1, 10));
  cli.add_option("--vehicle", o.vehicle, "With --level: the vehicle's roster position (0 to 3)")
      ->check(CLI::Range(0, 3));
  auto* autopilot =
      cli.add_flag("--autopilot", o.autopilot, "A bot drives; with no level it plays the whole game from the splash");
  // The pointers kept from the earlier declarations are used here, so --headless, --autopilot and
  // --level must be declared before this flag.
  cli.add_flag("--soak", o.soak,
               "With --headless --autopilot and no level: play the levels round until the game time is up "
               "(default 3600 s) and compare the heap of the first and the last ten minutes")
      ->needs(headless)
      ->needs(autopilot)
      ->excludes(level);
  cli.add_option("--max-seconds", o.maxSeconds, "Stop after this much game time")->check(secondsFrom(0, false));
  cli.add_option("--seed", o.seed, "Seed of the random numbers")->check(wholeNumber64());
  auto* shot = cli.add_option("--screenshot", o.screenshot, "Write a PNG of the frame at --at seconds");
  cli.add_option("--at", o.screenshotAt, "Game time of the screenshot, in seconds")
      ->check(secondsFrom(0, true))
      ->needs(shot);
  cli.add_flag("--validate-scenes", o.validateScenes, "Check every scene file and exit");
  // The help names the folders this copy of the game really uses: the installed ones under its
  // prefix, or the source tree's when it runs from a build folder.
  cli.add_option("--scenes-dir", o.scenesDir,
                 "Folder of the scene files (default: " + engine::scene::defaultScenesDirectory().string() + ")");
  cli.add_option("--ads-config", o.adsConfig, "JSON file with the house-advert settings");
  cli.add_option("--input", o.input, "Play timed key and pointer events from this file (docs/input-scripts.md)")
      ->excludes(autopilot);
  cli.add_option("--telemetry", o.telemetry, "Write one CSV row per fixed step (time, scene, vehicle, events)");
  // An exclusion in CLI11 works both ways, so naming it on one of the two options is enough.
  auto* record = cli.add_option("--record", o.record, "Record the run to this replay file")->excludes(shot);
  cli.add_option("--replay", o.replay, "Play a recorded run again, on a copy of its starting save")->excludes(record);
  cli.add_flag("--verbose", o.verbose, "Write debug lines too, to stderr and to the log file");

  // The window: these win over the display preferences of Settings for this run only.
  auto* fullscreen =
      cli.add_flag("--fullscreen", o.fullscreen, "Play fullscreen at the desktop's resolution (this run only)");
  // The check only tests the text: `windowSize` keeps it as typed, and whoever needs the numbers
  // calls parseWindowSize again.
  cli.add_option("--window", o.windowSize, "Play in a window of this size, e.g. 1600x900 (this run only)")
      ->check(windowSize())
      ->excludes(fullscreen);

  // CLI11 takes a vector of arguments in reverse order and without the program name. {"kerbside",
  // "--level", "3"} becomes {"3", "--level"}; an empty `args` has no name to drop, so nothing is
  // subtracted.
  std::vector<std::string> reversed(args.rbegin(), args.rend() - (args.empty() ? 0 : 1));
  try {
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, 0, cli.help()};
  } catch (const CLI::CallForVersion&) {
    return {std::nullopt, 0, std::string(KERBSIDE_VERSION)};
  } catch (const CLI::ParseError& e) {
    return {std::nullopt, 2, refusal(e.what())};
  }
  if (o.vehicle && !o.level) return {std::nullopt, 2, "kerbside: --vehicle needs --level (see kerbside --help)"};
  if (o.level && o.scene)
    return {std::nullopt, 2, "kerbside: --level and --scene exclude each other (see kerbside --help)"};
  // The optional values are tested for being given, not for what they hold, so --seed 0 is refused
  // too. --at needs no test of its own, since it cannot be given without --screenshot.
  if (o.replay && (o.level || o.vehicle || o.scene || o.autopilot || o.soak || o.input || o.seed || o.adsConfig ||
                   o.screenshot || o.maxSeconds))
    return {std::nullopt, 2,
            "kerbside: --replay runs the recorded options: give it only --headless, --save-dir, --scenes-dir or "
            "--telemetry (see kerbside --help)"};
  return {o, 0, {}};
}

}  // namespace kerbside
