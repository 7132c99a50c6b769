/*
 * Builds the Painter's round and line shapes from its one virtual polygon call, so an
 * implementation supplies only the primitives.
 */
#include "engine/ui/screen_layer.h"

#include <cmath>

namespace engine::ui {

void Painter::disc(Vec2 center, float radius, Vec4 color) {
  constexpr int kSegments = 40;
  std::vector<Vec2> corners;
  corners.reserve(kSegments);
  for (int i = 0; i < kSegments; ++i) {
    const float t = 2 * kPi * static_cast<float>(i) / kSegments;
    corners.push_back(center + Vec2(std::cos(t), std::sin(t)) * radius);
  }
  polygon(corners, color);
}

void Painter::bar(Vec2 a, Vec2 b, float thickness, Vec4 color) {
  const Vec2 d = b - a;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  // Coinciding ends give no direction, and the division by len below would fail.
  if (len <= 0) return;
  // The normal scaled to half the thickness, offset to both sides of the line.
  const Vec2 n = Vec2(-d.y, d.x) * (thickness / 2 / len);
  polygon({a - n, b - n, b + n, a + n}, color);
}

}  // namespace engine::ui
