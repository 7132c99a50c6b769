/*
 * Runs the command-line parser on argument lists and checks its result: options on success,
 * otherwise a message and an exit code. Accepted lines have their values read back, while refused
 * ones must give code 2 and one short line. Help is the case with neither options nor a fault.
 * Window sizes are checked both through their own parser and through the whole command line.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace {

using kerbside::parseOptions;

// Puts the program name first, as main's arguments have it, so the tests list only what follows.
std::vector<std::string> argv(std::initializer_list<std::string> rest) {
  std::vector<std::string> v{"kerbside"};
  v.insert(v.end(), rest.begin(), rest.end());
  return v;
}

// Some options here depend on another: the refusals below show that `--vehicle` fails without
// `--level`, and `--at` without `--screenshot`.
TEST(Options, ReadsTheWholeCommandLine) {
  auto r = parseOptions(argv({"--headless", "--save-dir", "/tmp/s", "--level", "3", "--vehicle", "2", "--autopilot",
                              "--max-seconds", "90", "--seed", "7", "--screenshot", "a.png", "--at", "2.5"}));
  // Ends the test on a refusal, because the next line dereferences the optional.
  ASSERT_TRUE(r.options) << r.message;
  const auto& o = *r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.saveDir, "/tmp/s");
  EXPECT_EQ(o.level, 3);
  EXPECT_EQ(o.vehicle, 2);
  EXPECT_TRUE(o.autopilot);
  EXPECT_DOUBLE_EQ(*o.maxSeconds, 90);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.screenshot, "a.png");
  EXPECT_DOUBLE_EQ(o.screenshotAt, 2.5);
}

TEST(Options, NoArgumentsStartsTheWindowedGame) {
  auto r = parseOptions(argv({}));
  ASSERT_TRUE(r.options);
  EXPECT_FALSE(r.options->headless);
  EXPECT_FALSE(r.options->scene);
}

TEST(Options, MistakesGiveOneLineAndExitCodeTwo) {
  // Rows cover values out of range or malformed, missing arguments, and options that are fine
  // alone but not together. Soak, for instance, is refused without both `--headless` and
  // `--autopilot`, and also when a level is named. "-5" is listed as a seed because C's unsigned
  // conversions would accept it and wrap it round to a huge number.
  const std::vector<std::vector<std::string>> cases = {
      argv({"--bogus"}),
      argv({"--level", "11"}),
      argv({"--level", "0"}),
      argv({"--level", "x"}),
      argv({"--level", "2", "--vehicle", "4"}),
      argv({"--vehicle", "1"}),
      argv({"--max-seconds", "-3"}),
      argv({"--at", "3"}),
      argv({"--save-dir"}),
      argv({"--save-dir", ""}),
      argv({"--level", "2", "--scene", "KV_MainMenu"}),
      argv({"--soak"}),
      argv({"--headless", "--soak"}),
      argv({"--autopilot", "--soak"}),
      argv({"--headless", "--autopilot", "--soak", "--level", "3"}),
      argv({"--headless", "--autopilot", "--soak", "--max-seconds", "-3600"}),
      argv({"--max-seconds", "nan"}),
      argv({"--max-seconds", "inf"}),
      argv({"--max-seconds", "0"}),
      argv({"--max-seconds", "1e300"}),
      argv({"--max-seconds", "12s"}),
      argv({"--screenshot", "a.png", "--at", "nan"}),
      argv({"--screenshot", "a.png", "--at", "-1"}),
      argv({"--seed", "-5"}),
      argv({"--seed", "99999999999999999999999"}),
      argv({"--seed", "7x"}),
      argv({"--input", "a.txt", "--autopilot"}),
      argv({"--record", "a.replay", "--replay", "b.replay"}),
      argv({"--record", "a.replay", "--screenshot", "a.png"}),
      argv({"--replay", "a.replay", "--level", "2"}),
      argv({"--replay", "a.replay", "--autopilot"}),
      argv({"--replay", "a.replay", "--seed", "3"}),
      argv({"--replay", "a.replay", "--input", "a.txt"}),
      // Huge arguments are not echoed whole.
      argv({std::string(120000, 'x')}),
      argv({"--" + std::string(120000, 'y')}),
      argv({"--level", std::string(120000, '7')}),
      argv({"--save-dir", "/tmp", std::string(5000, 'z')}),
  };
  for (const auto& c : cases) {
    auto r = parseOptions(c);
    // The last argument labels a failure; back() is valid for every row, since argv puts at least
    // the program name in.
    EXPECT_FALSE(r.options) << c.back();
    EXPECT_EQ(r.exitCode, 2) << c.back();
    EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.message.rfind("kerbside: ", 0), 0u) << r.message;
    // The 120000-character arguments make this bound matter; the substr keeps the test's own
    // output short if it fails.
    EXPECT_LE(r.message.size(), 200u) << r.message.substr(0, 300);
  }
}

// The accepted side of the bounds: 18446744073709551615 is 2^64 - 1, the largest 64-bit seed, and
// a screenshot time of 0 is valid although -1 is not.
TEST(Options, TheLimitsThemselvesAreAccepted) {
  auto r = parseOptions(argv({"--headless", "--max-seconds", "10000000", "--seed", "18446744073709551615",
                              "--screenshot", "a.png", "--at", "0"}));
  ASSERT_TRUE(r.options) << r.message;
  EXPECT_DOUBLE_EQ(*r.options->maxSeconds, 1e7);
  EXPECT_EQ(r.options->seed, 18446744073709551615ull);
  EXPECT_DOUBLE_EQ(r.options->screenshotAt, 0);
}

TEST(Options, SoakIsOffUnlessAskedForAndTakesTheGameTime) {
  EXPECT_FALSE(parseOptions(argv({"--headless", "--autopilot"})).options->soak);
  auto r = parseOptions(argv({"--headless", "--autopilot", "--soak", "--max-seconds", "7200"}));
  ASSERT_TRUE(r.options) << r.message;
  EXPECT_TRUE(r.options->soak);
  EXPECT_DOUBLE_EQ(*r.options->maxSeconds, 7200);
}

// Missing options do not by themselves mean a mistake: help returns none either, and only the exit
// code of 0 tells it from a refusal.
TEST(Options, HelpExitsCleanly) {
  auto r = parseOptions(argv({"--help"}));
  EXPECT_FALSE(r.options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.message.find("--headless"), std::string::npos);
}

// The window of one run: a size from the command line, or fullscreen, never both.
struct WindowCase {
  const char* text;
  // Empty when the text must be refused.
  std::optional<kerbside::WindowSize> size;
};
TEST(Options, WindowSizesAreReadOrRefusedInOneLine) {
  // 320 passes and 319 does not, which fixes the smallest width. The separator is a lower-case x
  // only, trailing parts are refused, and 99999999999 is too large for a 32-bit int.
  const WindowCase cases[] = {{"1600x900", kerbside::WindowSize{1600, 900}},
                              {"360x780", kerbside::WindowSize{360, 780}},
                              {"320x16384", kerbside::WindowSize{320, 16384}},
                              {"319x600", std::nullopt},
                              {"1280", std::nullopt},
                              {"1280x", std::nullopt},
                              {"x720", std::nullopt},
                              {"1280X720", std::nullopt},
                              {"-1280x720", std::nullopt},
                              {"1280x720x2", std::nullopt},
                              {"99999999999x720", std::nullopt}};
  for (const WindowCase& c : cases) {
    EXPECT_EQ(kerbside::parseWindowSize(c.text), c.size) << c.text;
    auto r = parseOptions(argv({"--window", c.text}));
    // The option must accept exactly the texts that parseWindowSize accepts, so the two cannot
    // drift apart.
    EXPECT_EQ(r.options.has_value(), c.size.has_value()) << c.text;
    if (!c.size) {
      EXPECT_EQ(r.exitCode, 2) << c.text;
      EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
    }
  }
  // `--fullscreen` passes alone just below, so it is the pairing with a window size that is
  // refused here.
  auto both = parseOptions(argv({"--fullscreen", "--window", "800x600"}));
  EXPECT_FALSE(both.options);
  EXPECT_EQ(both.exitCode, 2);
  auto full = parseOptions(argv({"--fullscreen"}));
  ASSERT_TRUE(full.options);
  EXPECT_TRUE(full.options->fullscreen);
}

}  // namespace
