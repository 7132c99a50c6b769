#pragma once
/// The height of the town's walkable surface at a point, from the street plan of
/// town_layout.h (what the "Town" generator builds there): the grass at 0, the asphalt of
/// the roads, the raised pavements and yards of the blocks, the fuel station's forecourt.
/// The stop characters' feet belong on it; tools/make_gameplay_scene.py keeps a copy of
/// these rules to place their way-points (change both together; the numbers they use are
/// town_layout.h's, which the generator reads).
#include "engine/core/math.h"
#include "game/world/town_layout.h"

namespace world {

/// The surface height at (x, z).
float groundHeight(float x, float z);

/// The lowest and highest surface within `reach` metres of (x, z): a foot on a kerb's
/// edge stands on either level.
struct GroundSpan {
  float low = 0, high = 0;
};
GroundSpan groundSpan(float x, float z, float reach);

/// Whether a point (feet, a way-point) stands on the ground: within `tolerance` of the
/// surface within a foot's reach of it.
inline constexpr float kFootReach = 0.25f;
inline constexpr float kGroundTolerance = 0.05f;
bool onGround(engine::Vec3 p, float tolerance = kGroundTolerance);
/// How far `p` is above (positive) or below (negative) the nearest level within reach.
float heightAboveGround(engine::Vec3 p);

}  // namespace world
