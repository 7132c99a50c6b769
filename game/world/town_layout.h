#pragma once
/// The town's street plan in metres (y up, +z north, origin at the town centre): the road
/// lines of the grid, the avenue, the two bends of the outer ring, the roundabout, the
/// river with its bridge and the south-bank road, and the heights of the walkable ground.
/// The "Town" generator builds from it, and tools/make_gameplay_scene.py reads this file
/// (tools/street_plan.py) to place the gameplay scene's stops and way-points on it: this is
/// the one place the plan is kept. Keep to the plain form that reader takes: float and
/// std::array<float, N> constants with number values.
#include <array>

namespace world {

inline constexpr float kRoadWidth = 12;      ///< kerb to kerb, two lanes
inline constexpr float kAvenueWidth = 20;    ///< the avenue along z = 0
inline constexpr float kPavement = 4;        ///< pavement band along every kerb
inline constexpr float kKerbHeight = 0.12f;  ///< pavements stand this high

/// North-south roads (x) and east-west roads (z); z = 0 is the avenue.
inline constexpr std::array<float, 6> kRoadsX = {-200, -120, -40, 40, 120, 200};
inline constexpr std::array<float, 5> kRoadsZ = {-160, -80, 0, 80, 160};

/// The outer ring's north corners are bends of this radius instead of junctions.
inline constexpr float kBendRadius = 40;

/// The roundabout: centre, island radius, outer radius of its ring of asphalt.
inline constexpr float kRoundaboutX = -40, kRoundaboutZ = 80;
inline constexpr float kIslandRadius = 7;
inline constexpr float kRoundaboutRadius = 19;

/// The river runs east-west between these banks; the bridge carries road x = 40 over it.
inline constexpr float kRiverNorth = -192, kRiverSouth = -222;
inline constexpr float kBridgeX = 40;
inline constexpr float kSouthRoadZ = -236;  ///< the road along the south bank
inline constexpr float kSouthRoadWest = -120, kSouthRoadEast = 200;

/// The park block (trees, a pond) and the fuel station block (north-east).
inline constexpr float kParkMinX = -200, kParkMaxX = -120, kParkMinZ = 80, kParkMaxZ = 160;
inline constexpr float kPondX = -160, kPondZ = 120, kPondRadius = 14;
inline constexpr float kStationMinX = 120, kStationMaxX = 200, kStationMinZ = 80, kStationMaxZ = 160;

/// The walkable ground's heights: the asphalt strips' top, the lawns and yards inside the
/// pavement band (the band itself stands at kKerbHeight), the fuel station's forecourt.
inline constexpr float kRoadTop = 0.04f;
inline constexpr float kYardTop = 0.13f;
inline constexpr float kForecourtTop = 0.16f;
/// The fuel station's forecourt, x/z bounds.
inline constexpr float kForecourtMinX = 138, kForecourtMaxX = 182, kForecourtMinZ = 93, kForecourtMaxZ = 115;

/// Half the town's ground square.
inline constexpr float kGroundHalf = 270;

}  // namespace world
