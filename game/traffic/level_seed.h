#pragma once
/// The seed of a town simulation (cars, people) for the level being driven: its own seed
/// with the level number mixed in, so each level's town moves the same way every time.
#include <cstdint>
#include <optional>

namespace traffic {

/// None until the level has started (its route line has a vehicle to guide).
std::optional<uint64_t> levelSeed(int seed);

}  // namespace traffic
