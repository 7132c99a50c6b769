// The kerbside executable: reads the command line, sets up the save store, the scenes and
// the backends, and runs the frame loop in a window or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  kerbside::ParseOutcome parsed = kerbside::parseOptions(args);
  if (!parsed.options) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    std::fputc('\n', parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  return kerbside::runGame(*parsed.options);
}
