/*
 * Mixes a simulation's own seed with the saved level number, or gives nothing while no route has a
 * bus.
 */
#include "game/traffic/level_seed.h"

#include <algorithm>

#include "engine/core/object.h"
#include "game/navigation/MapeLine1.h"
#include "game/progress/progress.h"

namespace traffic {

std::optional<uint64_t> levelSeed(int seed) {
  MapeLine1* route = MapeLine1::instance.get();
  if (!route || !route->active_Bus.get()) return std::nullopt;
  const uint64_t level = static_cast<uint64_t>(std::max(0, KV_SaveData::Instance().CurrentLevel));
  // Seed 2 at level 5 gives 2000011.
  return static_cast<uint64_t>(seed) * 1000003ull + level;
}

}  // namespace traffic
