#pragma once
/// The game with a window: an SDL2 window with its GL context, the renderer, the
/// window's input and the developer overlay (F1) added to the runtime, then frames with
/// the real time between them until the game quits, the window closes or
/// `--max-seconds` of game time have passed. With `--screenshot FILE --at S` the window
/// is offscreen (no display needed), frames are a fixed 1/60 s, and the frame at game
/// time S is written as a PNG before the program ends.
#include "app/options.h"

namespace engine {
class Runtime;
}

namespace kerbside {

/// Returns the exit code: the runtime's own, or 1 after a one-line error (no display,
/// no OpenGL 3.3, the game ended before the screenshot, the PNG could not be written).
int runWindowed(engine::Runtime& rt, const Options& options);

}  // namespace kerbside
