#include "app/game_app.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace kerbside {

namespace {
constexpr double kHeadlessDelta = 1.0 / 60.0;
// Headless runs end by themselves: a bot or a test never wants an endless process.
constexpr double kDefaultHeadlessSeconds = 60.0;

int runHeadless(engine::Runtime& rt, const Options& o) {
  const double limit = o.maxSeconds.value_or(kDefaultHeadlessSeconds);
  rt.runFor(limit, kHeadlessDelta);
  return rt.exitCode();
}
}  // namespace

int runGame(const Options& o) {
  engine::Runtime rt;
  if (o.seed) rt.seed(*o.seed);
  const std::string first = o.scene.value_or("KV_Splash");
  if (!rt.loadSceneNow(first)) {
    std::fprintf(stderr, "kerbside: could not load scene %s\n", first.c_str());
    return 1;
  }
  if (o.headless) return runHeadless(rt, o);
  std::fprintf(stderr, "kerbside: no window backend in this build; run with --headless\n");
  return 1;
}

}  // namespace kerbside
