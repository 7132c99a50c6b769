// The command line: one argument per line of the input. Whatever is typed either runs or
// stops with exit 0 (help, version) or exit 2 and a one-line error.
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "fuzz/fuzz_target.h"

// Splits the input into arguments, parses them once and checks the outcome: options with exit code
// 0, no options with 2, or no options with 0.
KERBSIDE_FUZZ_TARGET(options) {
  // The first entry takes the place of the program name, as in argv.
  std::vector<std::string> args{"kerbside"};
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The program name counts towards the 64, so at most 63 lines are used.
  while (!text.empty() && args.size() < 64) {
    const size_t nl = text.find('\n');
    args.emplace_back(text.substr(0, nl));
    // An empty line in the middle becomes an empty argument, but a final newline adds none.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
  }
  const kerbside::ParseOutcome out = kerbside::parseOptions(args);
  if (out.options) {
    FUZZ_CHECK(out.exitCode == 0, "options parsed but the exit code is not 0");
    const kerbside::Options& o = *out.options;
    // An option that was not given passes; only given values are range-checked.
    FUZZ_CHECK(!o.level || (*o.level >= 1 && *o.level <= 10), "--level out of 1..10 accepted");
    FUZZ_CHECK(!o.vehicle || (*o.vehicle >= 0 && *o.vehicle <= 3), "--vehicle out of 0..3 accepted");
    FUZZ_CHECK(!o.vehicle || o.level, "--vehicle accepted without --level");
    FUZZ_CHECK(!o.maxSeconds || *o.maxSeconds > 0, "--max-seconds accepted at or below 0");
    FUZZ_CHECK(o.screenshotAt >= 0, "--at accepted below 0");
    FUZZ_CHECK(!o.saveDir || !o.saveDir->empty(), "an empty --save-dir accepted");
  } else if (out.exitCode == 2) {
    FUZZ_CHECK(out.message.find('\n') == std::string::npos, "a command-line mistake is not one line");
  } else {
    FUZZ_CHECK(out.exitCode == 0, "the program stops with an exit code other than 0 or 2");
  }
  return 0;
}
