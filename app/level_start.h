#pragma once
/// `--level N --vehicle V` and `--autopilot`: straight into a level as level selection
/// would leave things, with the bot driving when asked.
#include <optional>

#include "app/options.h"

namespace engine {
class Runtime;
}

namespace kerbside {

/// When the options ask for a level or the autopilot, runs it and returns the exit code;
/// otherwise returns nothing and the game starts at its first scene as usual. Call with
/// the runtime set up (save store, build list, scene preparer) and no scene loaded.
/// The survivors (GameManager, the music manager, the advert objects) come from the
/// splash scene when there is one, else a GameManager is made here; then CurrentLevel and
/// LevelNo are N - 1, finalPlayer V, and the gameplay scene loads. Under the autopilot
/// the exit code is 0 on completion, 1 on failure, 3 when the game time ran out. A headless
/// run ends at the level's outcome, unless its input script says when to quit
/// (`scriptQuits`): then the script goes on after it (the complete panel's buttons). In a
/// window the outcome's panel stays until the player closes the window.
std::optional<int> runLevelOrAutopilot(engine::Runtime& rt, const Options& options, bool scriptQuits = false);

}  // namespace kerbside
