#pragma once
/// `--autopilot` with no level: the whole game from the splash, through the real buttons.
/// A bot clicks through the menus (play, the showroom's continue with the free bus, mode 1,
/// the next level's button, the loading panel's continue) with pointer events that go
/// through the UI's hit testing, lets the driving bot play the level, then takes the
/// complete panel's menu button back to level selection, for levels 1 to 10 in order.
#include "app/options.h"

namespace engine {
class Runtime;
}

namespace kerbside {

/// Runs the flow; the runtime is set up (save store, build list, scenes) with no scene
/// loaded. Exit code 0 when all ten levels are done, 1 when one failed or a screen had no
/// way on, 3 when the game time ran out.
int runFlowAutopilot(engine::Runtime& rt, const Options& options);

}  // namespace kerbside
