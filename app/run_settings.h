#pragma once
/// What every way of running the game shares: the fixed frame step of runs without a
/// display (bots, tests, screenshots) and the folder the scene files come from.
#include <filesystem>

#include "app/options.h"
#include "engine/scene/scene_preparer.h"

namespace kerbside {

/// Headless and screenshot runs step the game at a steady 60 frames per second of game time.
inline constexpr double kHeadlessDelta = 1.0 / 60.0;

inline std::filesystem::path scenesDirectory(const Options& o) {
  return o.scenesDir ? std::filesystem::path(*o.scenesDir) : engine::scene::defaultScenesDirectory();
}

}  // namespace kerbside
