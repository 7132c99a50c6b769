#pragma once
/// The "Town" scene generator: the streets of town_layout.h with pavements, blocks of
/// buildings of varied heights and colours (solid), trees, street lamps, the park with its
/// pond, the river with its bridge, the roundabout island, the fuel station's canopy and
/// pumps, the speed camera's pole, the checkpoint's booth and bus shelters, plus "Water"
/// trigger volumes a little inside the banks. The roads carry NavSurfaces, so the route
/// line follows them. Entry parameters (all optional):
///   "seed": int          varies building heights and colours (default 7)
///   "shelters": [[x, z, yawDegrees], ...]   bus shelters, placed on the pavement
///   "static": bool       batch the town's meshes per material (default true)
#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace engine {
class Runtime;
class GameObject;
}  // namespace engine

namespace world {

struct TownOptions {
  unsigned seed = 7;
  bool isStatic = true;
  std::vector<engine::Vec3> shelters;  // x, z, yaw
};

/// Builds the town under `root` (inside staging: no hook runs until the scene is built).
/// Returns the number of mesh renderers made.
int buildTown(engine::Runtime& rt, engine::GameObject& root, const TownOptions& options);

/// Registers the "Town" generator for scene files (idempotent).
void registerTownGenerator();

}  // namespace world
