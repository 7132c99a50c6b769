#pragma once
#include "app/options.h"

namespace kerbside {

/// Runs the game as the options ask; returns the process exit code.
int runGame(const Options& options);

}  // namespace kerbside
