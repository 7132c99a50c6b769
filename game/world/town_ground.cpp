/*
 * Works out the surface height at a point by trying rules in a fixed order: forecourt, grid
 * blocks, south-bank pavements, asphalt, and grass when none of them claims the point. A negative
 * block result means "not on a block" and hands the point to the next rule. The span samples that
 * height around a point, and the ground tests compare a foot's height with the span. Nothing is
 * stored, so results depend on the arguments and the layout constants alone.
 */
#include "game/world/town_ground.h"

#include <algorithm>
#include <cmath>

#include "game/world/town_layout.h"

namespace world {

namespace {

// Expects a road line out of kRoadsZ, not a point's own z: the exact comparison with 0 picks the
// avenue, 10 m to a side against 6 m for the others.
float halfWidthAtZ(float z) { return (z == 0 ? kAvenueWidth : kRoadWidth) / 2; }

/// The pavement's top (band along the kerb) or the yard's (inside it) when (x, z) lies on a
/// block of the grid, with the bends' and the roundabout's corners cut away; else < 0.
float blockTop(float x, float z) {
  const float north = kRoadsZ.back(), west = kRoadsX.front(), east = kRoadsX.back();
  for (size_t i = 0; i + 1 < kRoadsX.size(); ++i) {
    const float x0 = kRoadsX[i] + kRoadWidth / 2, x1 = kRoadsX[i + 1] - kRoadWidth / 2;
    if (x < x0 || x > x1) continue;
    for (size_t j = 0; j + 1 < kRoadsZ.size(); ++j) {
      const float z0 = kRoadsZ[j] + halfWidthAtZ(kRoadsZ[j]), z1 = kRoadsZ[j + 1] - halfWidthAtZ(kRoadsZ[j + 1]);
      if (z < z0 || z > z1) continue;
      // The outer ring's bends: the block keeps inside the inner kerb of the curve.
      const float bendInner = kBendRadius - kRoadWidth / 2;
      if (kRoadsZ[j + 1] == north) {
        // The bend centres come out at (-160, 120) and (160, 120) with an inner radius of 34, so
        // the block corner (-194, 154), about 48 m away, is cut off.
        const float cz = north - kBendRadius;
        for (float cx : {west + kBendRadius, east - kBendRadius}) {
          // The sign of cx tells west from east, which holds only while the two centres lie on
          // opposite sides of x = 0.
          const bool westBend = cx < 0;
          const bool inCorner = (westBend ? x < cx : x > cx) && z > cz;
          if (inCorner && std::hypot(x - cx, z - cz) > bendInner) return -1;
        }
      }
      // The ring overlaps the four blocks that meet here: (-46, 86) is a block corner but only 8.5
      // m from the centre, so it must fall through to onRoad.
      if (std::hypot(x - kRoundaboutX, z - kRoundaboutZ) < kRoundaboutRadius) return -1;
      const bool band = x < x0 + kPavement || x > x1 - kPavement || z < z0 + kPavement || z > z1 - kPavement;
      return band ? kKerbHeight : kYardTop;
    }
  }
  return -1;
}

/// The pavements along both kerbs of the south-bank road (the bridge's road cuts the north one).
bool southPavement(float x, float z) {
  if (x < kSouthRoadWest - kRoadWidth / 2 || x > kSouthRoadEast + kRoadWidth / 2) return false;
  const float kerb = kRoadWidth / 2;
  const bool southSide = z <= kSouthRoadZ - kerb && z >= kSouthRoadZ - kerb - kPavement;
  const bool northSide =
      z >= kSouthRoadZ + kerb && z <= kSouthRoadZ + kerb + kPavement && std::abs(x - kBridgeX) > kRoadWidth / 2;
  return southSide || northSide;
}

bool onRoad(float x, float z) {
  const float north = kRoadsZ.back(), south = kRoadsZ.front();
  const float west = kRoadsX.front(), east = kRoadsX.back();
  for (float rx : kRoadsX) {
    // The exact match needs kBridgeX to be one of kRoadsX; that road runs on to z = -242, while
    // the others end at -166.
    const float bottom = rx == kBridgeX ? kSouthRoadZ - kRoadWidth / 2 : south - kRoadWidth / 2;
    if (std::abs(x - rx) <= kRoadWidth / 2 && z >= bottom && z <= north + kRoadWidth / 2) return true;
  }
  for (float rz : kRoadsZ) {
    const float from = rz == 0 ? -kGroundHalf : west - kRoadWidth / 2,
                to = rz == 0 ? kGroundHalf : east + kRoadWidth / 2;
    if (std::abs(z - rz) <= halfWidthAtZ(rz) && x >= from && x <= to) return true;
  }
  if (std::abs(z - kSouthRoadZ) <= kRoadWidth / 2 && x >= kSouthRoadWest && x <= kSouthRoadEast) return true;
  return std::hypot(x - kRoundaboutX, z - kRoundaboutZ) <= kRoundaboutRadius;
}

}  // namespace

float groundHeight(float x, float z) {
  // Must come before the blocks: the forecourt lies inside one, which would answer with the lower
  // yard height.
  if (x >= kForecourtMinX && x <= kForecourtMaxX && z >= kForecourtMinZ && z <= kForecourtMaxZ) return kForecourtTop;
  if (const float top = blockTop(x, z); top >= 0) return top;
  if (southPavement(x, z)) return kKerbHeight;
  return onRoad(x, z) ? kRoadTop : 0.0f;
}

GroundSpan groundSpan(float x, float z, float reach) {
  GroundSpan span{groundHeight(x, z), groundHeight(x, z)};
  // Eight points on the circle plus the centre. At (-34.1, -40) with a reach of 0.25 the centre is
  // asphalt at 0.04 and the eastern point is pavement, giving 0.04 to 0.12.
  constexpr int kAround = 8;
  for (int k = 0; k < kAround; ++k) {
    const float a = 2 * engine::kPi * static_cast<float>(k) / kAround;
    const float h = groundHeight(x + reach * std::cos(a), z + reach * std::sin(a));
    span.low = std::min(span.low, h);
    span.high = std::max(span.high, h);
  }
  return span;
}

float heightAboveGround(engine::Vec3 p) {
  const GroundSpan span = groundSpan(p.x, p.z, kFootReach);
  if (p.y > span.high) return p.y - span.high;
  if (p.y < span.low) return p.y - span.low;
  // Heights between the two levels count as standing: over a span of 0.04 to 0.12, y = 0.08 gives
  // 0 and y = 0.15 gives 0.03.
  return 0;
}

bool onGround(engine::Vec3 p, float tolerance) { return std::abs(heightAboveGround(p)) <= tolerance; }

}  // namespace world
