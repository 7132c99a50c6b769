#pragma once
/// Straight into a level, as level selection leaves the game when the player starts one:
/// the stored graphics quality applied (as the main menu would have), a level manager made
/// when no scene brought one, and the progress and the manager pointing at level
/// `levelIndex` (zero-based) with the vehicle at roster position `vehicle` (none keeps the
/// saved choice). The gameplay scene is not loaded here: the caller loads it once its own
/// objects (a bot, a watcher) are in place.
#include <optional>

namespace engine {
class Runtime;
}

void startLevel(engine::Runtime& rt, int levelIndex, std::optional<int> vehicle);
