#pragma once
/// The scene check that keeps the stop characters on the town's ground: in a scene with
/// the "Town" generator, every way-point of every walker (passengers, officer, guard) must
/// stand on walkable ground (town_ground.h). One line per way-point in the air or sunk:
///   Level2/L2Pickup/L2Walk: way-point L2WalkKerb stands 0.85 m above the ground at x -34.9, z -40.0
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace world {

/// The faults of the scene `runtime` holds (built or live).
std::vector<std::string> walkersOffTheGround(engine::Runtime& runtime);

/// Registers the check with `--validate-scenes` (idempotent).
void registerWalkerGroundCheck();

}  // namespace world
