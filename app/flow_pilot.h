#pragma once
/// `--autopilot` with no level: the whole game from the splash, through the real buttons,
/// played by the flow pilot (bots/FlowPilot.h); in a soak, `--soak`, round and round: after
/// level 10 back through the showroom to the main menu and on to level 1.
#include "app/options.h"

namespace engine {
class Runtime;
}

namespace kerbside {

/// Exit code of a soak whose heap peak grew more than 5 % from the first ten minutes to the
/// last ten.
inline constexpr int kSoakHeapGrew = 4;

/// Runs the flow; the runtime is set up (save store, build list, scenes) with no scene
/// loaded. Exit code 0 when all ten levels are done, 1 when one failed or a screen had no
/// way on, 3 when the game time ran out.
/// With `options.soak` the levels go round until the game time (default one hour) is up, the
/// heap is sampled once per game second, and the run ends with a line comparing the peaks of
/// the first and the last ten minutes: exit code 0 when the whole time was played and the heap
/// held, 1 when a level failed or a screen had no way on, kSoakHeapGrew when it grew too much.
int runFlowAutopilot(engine::Runtime& rt, const Options& options);

}  // namespace kerbside
