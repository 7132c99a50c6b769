/*
 * Plays the whole game with a bot and no window, and turns the way the run ended into an exit
 * code. runFlowAutopilot puts the pilot on an object kept across scene loads, loads the splash
 * scene and steps frames until time runs out or the game quits. In a soak the pilot's frame
 * callback also feeds heap samples to a MemoryWatch, which endSoak then weighs.
 */
#include "app/flow_pilot.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/frame_loop.h"
#include "app/headless_input.h"
#include "app/memory_watch.h"
#include "app/run_settings.h"
#include "bots/FlowPilot.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace kerbside {

namespace {
constexpr double kDefaultSeconds = 3600.0;
// A soak plays until the game time is up; running out of it is how the run ends.
int endSoak(int code, const FlowPilot& pilot, const MemoryWatch& memory) {
  std::printf("soak: %d levels completed in %d rounds from the main menu\n", pilot.levelsDone, pilot.rounds);
  const std::optional<MemoryWatch::Report> report = memory.report();
  if (report) std::printf("%s\n", describe(*report).c_str());
  std::fflush(stdout);
  if (code != 3) return code;  // a level failed, or a screen had no way on
  return report && report->tooMuch() ? kSoakHeapGrew : 0;
}
}  // namespace

int runFlowAutopilot(engine::Runtime& rt, const Options& o) {
  HeadlessInput headless(rt);
  headless.input.setScreenSize(static_cast<int>(FlowPilot::kScreen.x), static_cast<int>(FlowPilot::kScreen.y));
  engine::GameObject* pilotObject = rt.createObject("FlowPilot");
  rt.keepAcrossLoads(pilotObject);
  auto* pilot = pilotObject->addComponent<FlowPilot>();
  const double seconds = o.maxSeconds.value_or(kDefaultSeconds);
  std::optional<MemoryWatch> memory;
  if (o.soak) {
    memory.emplace(seconds);
    pilot->playRound = true;
    // The callback holds a reference into `memory`, so the watch must stay in place for as long as
    // frames run.
    pilot->everyFrame = [&watch = *memory](double time) {
      if (watch.due(time)) watch.record(time, heapBytesInUse());
    };
  }
  int code = 1;
  if (rt.loadSceneNow("KV_Splash")) {
    runFor(rt, seconds, kHeadlessDelta);
    // A negative exitCode means the pilot reached no verdict before the frames stopped.
    code = pilot->exitCode >= 0 ? pilot->exitCode : 3;
    if (code == 3 && !o.soak)
      engine::log::console("kerbside: autopilot: out of game time at level " + std::to_string(pilot->level));
  }
  if (memory) code = endSoak(code, *pilot, *memory);
  return code;
}

}  // namespace kerbside
