#pragma once
/// The town's blocks as the street plan lays them out (town_layout.h): the ground between
/// the kerbs of the grid's streets, each a rectangle whose corner is rounded off where the
/// ring's bend or the roundabout's ring runs past it. The generator builds the pavements
/// and lots on them; the town's people walk round them.
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace world {

struct CornerCut {
  int corner;  // 0 (minX, minZ), 1 (maxX, minZ), 2 (maxX, maxZ), 3 (minX, maxZ)
  engine::Vec2 centre;
  float radius;
};

struct BlockPlan {
  float x0, x1, z0, z1;  ///< kerb to kerb
  std::optional<CornerCut> cut;
  size_t column, row;  ///< between roads kRoadsX[column] and [column + 1], kRoadsZ[row] and [row + 1]
};

/// A zebra crossing in the middle of a street between two blocks: from the middle of one
/// block's side (0 south, 1 east, 2 north, 3 west) straight over to the other's.
struct CrossingPlan {
  engine::Vec2 centre;        ///< on the street's centre line
  engine::Vec2 across;        ///< unit, from the first block to the second
  float roadWidth;            ///< kerb to kerb
  size_t fromBlock, toBlock;  ///< indexes into townBlocks()
  int fromSide, toSide;
};

/// Half the width of the east-west road at z (the avenue is wider).
float halfWidthZ(float z);
/// Every block of the grid, column by column, south to north in each.
std::vector<BlockPlan> townBlocks();
/// Every crossing: one over each north-south street between two blocks, then one over
/// each east-west street between two.
std::vector<CrossingPlan> townCrossings();
/// A crossing this near a bus shelter (metres from its middle) is none: it would run
/// through the stop, where the bus parks and its passengers walk.
inline constexpr float kCrossingClearOfShelter = 18;
bool crossingAtStop(const CrossingPlan& crossing, engine::Vec2 shelter);
/// A rectangle, counter-clockwise, with one corner replaced by an arc of a circle.
std::vector<engine::Vec2> outline(float x0, float x1, float z0, float z1, const std::optional<CornerCut>& cut);
/// The same outline `inset` metres inside a block's kerbs (its cut moved in with it).
std::vector<engine::Vec2> insetOutline(const BlockPlan& block, float inset);

}  // namespace world
