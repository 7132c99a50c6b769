/*
 * Turns the street plan's road lines into kerb-to-kerb blocks and links neighbouring blocks with
 * crossings. The ground plane is x/z, so a Vec2's y holds z. townBlocks() settles which corner, if
 * any, a circle cuts off; insetOutline() moves the edges and that circle together, and outline()
 * replaces the corner with points along the arc. townCrossings() builds the block list afresh, and
 * its block indexes hold only for the order townBlocks() produces.
 */
#include "game/world/town_blocks.h"

#include <algorithm>
#include <cmath>

#include "game/world/town_layout.h"

namespace world {
namespace {

using engine::kPi;
using engine::Vec2;

/// Where the circle (c, r) crosses the line x = x0 (two answers, the one nearer `near`).
float crossX(Vec2 c, float r, float x0, float nearZ) {
  // A bend's circle just touches the block's edge, so rounding can push the difference slightly
  // below zero; the clamp then gives the touching point instead of NaN.
  const float h = std::sqrt(std::max(0.0f, r * r - (x0 - c.x) * (x0 - c.x)));
  return std::abs(c.y + h - nearZ) < std::abs(c.y - h - nearZ) ? c.y + h : c.y - h;
}
float crossZ(Vec2 c, float r, float z0, float nearX) {
  const float h = std::sqrt(std::max(0.0f, r * r - (z0 - c.y) * (z0 - c.y)));
  return std::abs(c.x + h - nearX) < std::abs(c.x - h - nearX) ? c.x + h : c.x - h;
}

}  // namespace

std::vector<Vec2> outline(float x0, float x1, float z0, float z1, const std::optional<CornerCut>& cut) {
  const Vec2 corners[4] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
  std::vector<Vec2> out;
  for (int i = 0; i < 4; ++i) {
    if (!cut || cut->corner != i) {
      out.push_back(corners[i]);
      continue;
    }
    const Vec2 c = corners[i];
    const Vec2 prev = corners[(i + 3) % 4];
    // The edge arriving at this corner and the one leaving it: one runs along x, one along z.
    const bool arrivesAlongX = prev.y == c.y;
    // Both points are the crossings nearer the neighbouring corners: a ring around this corner
    // meets each edge's line on either side of it, and the other crossing lies off the block.
    Vec2 inPoint, outPoint;
    if (arrivesAlongX) {
      inPoint = {crossZ(cut->centre, cut->radius, c.y, prev.x), c.y};
      outPoint = {c.x, crossX(cut->centre, cut->radius, c.x, corners[(i + 1) % 4].y)};
    } else {
      inPoint = {c.x, crossX(cut->centre, cut->radius, c.x, prev.y)};
      outPoint = {crossZ(cut->centre, cut->radius, c.y, corners[(i + 1) % 4].x), c.y};
    }
    float a0 = std::atan2(inPoint.y - cut->centre.y, inPoint.x - cut->centre.x);
    float a1 = std::atan2(outPoint.y - cut->centre.y, outPoint.x - cut->centre.x);
    // Wrapped into -pi..pi, the sweep takes the short way round: from 170 to -170 degrees, the raw
    // -340 becomes 20.
    float span = a1 - a0;
    while (span > kPi) span -= 2 * kPi;
    while (span < -kPi) span += 2 * kPi;
    constexpr int kSteps = 8;
    // Both ends are included, so a cut corner gives nine points and the outline twelve.
    for (int s = 0; s <= kSteps; ++s) {
      const float a = a0 + span * static_cast<float>(s) / kSteps;
      out.push_back({cut->centre.x + cut->radius * std::cos(a), cut->centre.y + cut->radius * std::sin(a)});
    }
  }
  return out;
}

// The match is exact: pass a road's own z, not a position near it.
float halfWidthZ(float z) { return (z == 0 ? kAvenueWidth : kRoadWidth) / 2; }

std::vector<BlockPlan> townBlocks() {
  const float north = kRoadsZ.back();
  const float west = kRoadsX.front(), east = kRoadsX.back();
  std::vector<BlockPlan> out;
  for (size_t i = 0; i + 1 < kRoadsX.size(); ++i)
    for (size_t j = 0; j + 1 < kRoadsZ.size(); ++j) {
      const float x0 = kRoadsX[i] + kRoadWidth / 2, x1 = kRoadsX[i + 1] - kRoadWidth / 2;
      const float z0 = kRoadsZ[j] + halfWidthZ(kRoadsZ[j]), z1 = kRoadsZ[j + 1] - halfWidthZ(kRoadsZ[j + 1]);
      std::optional<CornerCut> cut;
      if (kRoadsX[i] == west && kRoadsZ[j + 1] == north)
        cut = CornerCut{3, {west + kBendRadius, north - kBendRadius}, kBendRadius - kRoadWidth / 2};
      if (kRoadsX[i + 1] == east && kRoadsZ[j + 1] == north)
        cut = CornerCut{2, {east - kBendRadius, north - kBendRadius}, kBendRadius - kRoadWidth / 2};
      // Blocks touching the roundabout lose the corner under its ring.
      const Vec2 rc{kRoundaboutX, kRoundaboutZ};
      const Vec2 corners[4] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
      // Runs after the bends and overwrites their cut, as a block holds only one.
      for (int k = 0; k < 4; ++k)
        if (glm::length(corners[k] - rc) < kRoundaboutRadius) cut = CornerCut{k, rc, kRoundaboutRadius};
      out.push_back({x0, x1, z0, z1, cut, i, j});
    }
  return out;
}

std::vector<CrossingPlan> townCrossings() {
  const std::vector<BlockPlan> blocks = townBlocks();
  const auto at = [&](size_t column, size_t row) -> size_t {
    for (size_t b = 0; b < blocks.size(); ++b)
      if (blocks[b].column == column && blocks[b].row == row) return b;
    return blocks.size();
  };
  std::vector<CrossingPlan> out;
  // The outermost roads are skipped because they have blocks on one side only, so both at()
  // lookups find a block.
  for (size_t i = 1; i + 1 < kRoadsX.size(); ++i)
    for (size_t j = 0; j + 1 < kRoadsZ.size(); ++j) {
      const BlockPlan& b = blocks[at(i, j)];
      out.push_back({{kRoadsX[i], (b.z0 + b.z1) / 2}, {1, 0}, kRoadWidth, at(i - 1, j), at(i, j), 1, 3});
    }
  for (size_t i = 0; i + 1 < kRoadsX.size(); ++i)
    for (size_t j = 1; j + 1 < kRoadsZ.size(); ++j) {
      const BlockPlan& b = blocks[at(i, j)];
      out.push_back(
          {{(b.x0 + b.x1) / 2, kRoadsZ[j]}, {0, 1}, halfWidthZ(kRoadsZ[j]) * 2, at(i, j - 1), at(i, j), 2, 0});
    }
  return out;
}

bool crossingAtStop(const CrossingPlan& crossing, Vec2 shelter) {
  return glm::length(shelter - crossing.centre) < kCrossingClearOfShelter;
}

std::vector<Vec2> insetOutline(const BlockPlan& block, float inset) {
  // The 30 has to stay between the ring's radius and a bend's; cutAway() in the generator splits
  // them by the same number. A bend of radius 40 inset by 4 ends with edge and circle both 36 from
  // the centre, still touching.
  std::optional<CornerCut> inner = block.cut;
  // A bend's block lies inside its curve, the roundabout's outside its ring.
  if (inner) inner->radius += (inner->radius > 30 ? -inset : inset);
  return outline(block.x0 + inset, block.x1 - inset, block.z0 + inset, block.z1 - inset, inner);
}

}  // namespace world
